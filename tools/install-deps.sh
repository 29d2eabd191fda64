#!/usr/bin/env bash
# Installs the Debian packages and npm modules the build needs. Idempotent; needs root or sudo
# only when a Debian package is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t wanted < <(grep -vE '^\s*(#|$)' tools/debian-packages.txt)
command -v node >/dev/null && command -v npm >/dev/null || wanted+=(nodejs npm)
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing Debian packages: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The test runner and the browser driver need Node.js 20.19 or newer; Debian 12's own nodejs is 18.
node_version="$(node -p 'process.versions.node')"
if ! node -e 'const [a, b] = process.versions.node.split(".").map(Number); process.exit(a > 20 || (a === 20 && b >= 19) ? 0 : 1)'; then
  echo "Driftwork needs Node.js 20.19 or newer; this machine has $node_version." >&2
  echo "Install a newer Node.js (with npm) and run this again." >&2
  exit 1
fi

# Lifecycle scripts of grammar and runtime packages build Node bindings we never use: only their C
# sources are compiled, by CMake.
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --ignore-scripts --no-audit --no-fund
fi
