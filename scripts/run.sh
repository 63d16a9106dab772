#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
if [[ -x "$root/build/app/kx" ]]; then
  exec bash "$root/scripts/start-kx.sh" "$root/build"
fi
echo "built; the program itself is not there yet"
