#!/usr/bin/env bash
# Makes docs/first-run.png, the README's picture of the main page during the
# first run's test: the end-to-end test of the first run is run on a private
# display of the machine's screen size (800 x 480), and the screenshot it
# takes at the yield point is kept.
#   first-run-screenshot.sh [build-folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bash "$root/scripts/build.sh" "$build" -- e2e_first_run
build="$(cd "$build" && pwd)"  # the test runs in a folder of its own

pids=()
work="$(mktemp -d /tmp/kx-first-run.XXXXXX)"
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
for n in $(seq 140 170); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  Xvfb ":$n" -screen 0 800x480x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=":$n"
  break
done
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "first-run-screenshot: no Xvfb" >&2; exit 1; }

(cd "$work" && "$build/tests/e2e/e2e_first_run")
mkdir -p "$root/docs"
cp "$work/first-run.png" "$root/docs/first-run.png"
echo "first-run-screenshot: docs/first-run.png"
