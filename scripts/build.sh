#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1).
#   build.sh [build-folder] [cmake options...] [-- targets...]
# Without targets everything is built; with "--" and no targets the folder is
# only configured. A new folder is made for Ninja where it is installed: the
# Makefile generator builds a list of targets one target after another.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
options=()
targets=()
configure_only=0
while (($#)); do
  if [[ $1 == -- ]]; then
    shift
    targets=("$@")
    ((${#targets[@]})) || configure_only=1
    break
  fi
  options+=("$1")
  shift
done
generator=()
if [[ ! -f "$build/CMakeCache.txt" ]] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
if ((configure_only)); then
  exit 0
elif ((${#targets[@]})); then
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
else
  cmake --build "$build" -j"$(nproc)"
fi
