#!/usr/bin/env bash
# Builds, type-checks, then runs every test: C++ (CTest: shell, engine, the real program under Xvfb) and TypeScript
# (unit tests and headless-chromium browser tests). Ends with one summary line.
set -uo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh || { echo "build failed"; exit 1; }

jobs=$(nproc)
echo "Type-checking the TypeScript"
node_modules/.bin/tsc -p .
types_status=$?

log=$(mktemp -d)
ctest --test-dir build --output-on-failure -j "$jobs" 2>&1 | tee "$log/ctest.txt"
ctest_status=${PIPESTATUS[0]}

mapfile -t ts_tests < <(find data viewer page tools tests -name '*.test.ts' -not -path '*/node_modules/*' | sort)
ts_status=0
if ((${#ts_tests[@]})); then
  node --import tsx --test --test-concurrency="$jobs" "${ts_tests[@]}" 2>&1 | tee "$log/node.txt"
  ts_status=${PIPESTATUS[0]}
fi

# One line over both runners: CTest's "… tests failed out of N" and node's "# pass N" / "# fail N".
read -r c_failed c_total < <(sed -nE 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/p' "$log/ctest.txt" | tail -1)
n_pass=$(sed -nE 's/^# pass ([0-9]+)$/\1/p' "$log/node.txt" 2>/dev/null | tail -1)
n_fail=$(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$log/node.txt" 2>/dev/null | tail -1)
passed=$(( ${c_total:-0} - ${c_failed:-0} + ${n_pass:-0} ))
failed=$(( ${c_failed:-0} + ${n_fail:-0} ))
rm -rf "$log"
[ "$types_status" -eq 0 ] || failed=$((failed + 1))
if [ "$ctest_status" -ne 0 ] || [ "$ts_status" -ne 0 ]; then
  [ "$failed" -gt 0 ] || failed=1
fi
echo "${passed} passed, ${failed} failed"
[ "$failed" -eq 0 ]
