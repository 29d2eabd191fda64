#!/bin/sh
# Measures this repository's committed history with the project's own engine and replaces its corpus entry
# (assets/corpus/driftwork: the document and one code snapshot file per unit). Needs a built program.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
python="$root/build/resources/python/bin/python3"
engine="$root/build/resources/engine/driftwork.py"
if [ ! -x "$python" ] || [ ! -f "$engine" ]; then
  echo "refresh-corpus: no engine in build/resources; build first: cmake -S . -B build -G Ninja && ninja -C build" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A clone measures exactly the committed history; without a remote it goes by its folder name.
git clone --quiet --no-hardlinks "$root" "$work/driftwork"
git -C "$work/driftwork" remote remove origin
"$python" -I "$engine" "$work/driftwork" --out "$work/out/measurement.html" --keep-json --no-open \
  --code-dir "$work/out/code" >/dev/null

dest="$root/assets/corpus/driftwork"
rm -rf "$dest"
mkdir -p "$dest"
mv "$work/out/measurement.json" "$dest/measurement.json"
mv "$work/out/code" "$dest/code"
echo "refresh-corpus: $(ls "$dest/code" | wc -l) code files and the document in assets/corpus/driftwork"
