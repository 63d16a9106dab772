#!/usr/bin/env bash
# Installs what is missing, builds what running needs (the program and the
# device simulator), and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build" -- kx kxsim
exec bash "$root/scripts/start-kx.sh" "$root/build"
