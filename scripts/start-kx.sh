#!/usr/bin/env bash
# Starts the program from the given build folder.
#   start-kx.sh <builddir>
# With the electronics wired in (/dev/ttyAMA0 is a terminal) the program just
# runs. Without them the device simulator stands in: the program then runs in
# a private mount namespace whose /dev/ttyAMA0 is the simulator's
# pseudo-terminal and in a private network namespace, so that neither /dev
# nor any network of this machine is touched. Without a display it runs under
# a private Xvfb of the machine's screen size, 800 x 480. A screenshot goes to
# <builddir>/kx-screenshot.png after a few seconds. A simulated run works in
# <builddir>/kx-run (or KX_RUN_DIR): a kx.ini there is the run's own and is
# kept; where there is none, the calibration of the simulated machine
# (tests/sim/kx-sim.ini) is put there, so that the program starts as on a
# machine calibrated at the factory. Lines
# written to kxsim.in in that folder reach the simulator ("mount" clamps a
# new specimen). KX_RUN_SECONDS, when set, ends a simulated run after that
# many seconds (for unattended checks).
set -euo pipefail

build="$(cd "${1:?usage: start-kx.sh <builddir>}" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
kx="$build/app/kx"
sim="$build/tests/sim/kxsim"
sandbox="$root/tests/sim/sandbox.sh"
[[ -x "$kx" ]] || { echo "start-kx: $kx is not built" >&2; exit 1; }

# On the machine the program runs where it is started, among its settings.
if [[ -c /dev/ttyAMA0 ]] && stty -F /dev/ttyAMA0 >/dev/null 2>&1; then
  exec "$kx"
fi

# A simulated run keeps its settings and logs in a folder of its own.
workdir="${KX_RUN_DIR:-$build/kx-run}"
mkdir -p "$workdir"
workdir="$(cd "$workdir" && pwd)"
cd "$workdir"
[[ -e kx.ini ]] || cp "$root/tests/sim/kx-sim.ini" kx.ini

[[ -x "$sim" ]] || { echo "start-kx: $sim is not built" >&2; exit 1; }
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [[ -z "${DISPLAY:-}" ]] || ! xdpyinfo >/dev/null 2>&1; then
  for n in $(seq 90 120); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 800x480x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "start-kx: no display and no Xvfb" >&2; exit 1; }
fi

slavefile="$workdir/kxsim.slave"
rm -f "$slavefile"
# The simulator's input stays open (a pipe that nobody writes) so that it
# runs until it is told to stop.
mkfifo "$workdir/kxsim.in" 2>/dev/null || true
"$sim" --slave-file "$slavefile" --log "$workdir/kxsim-frames.log" <>"$workdir/kxsim.in" >/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s "$slavefile" ]] && break; sleep 0.1; done
[[ -s "$slavefile" ]] || { echo "start-kx: the simulator did not start" >&2; exit 1; }
slave="$(head -n1 "$slavefile")"

bash "$sandbox" "$slave" "$kx" &
kxpid=$!
pids=("$kxpid" "${pids[@]}")

sleep 5
if kill -0 "$kxpid" 2>/dev/null; then
  import -window root "$build/kx-screenshot.png" 2>/dev/null &&
    echo "start-kx: screenshot in $build/kx-screenshot.png"
fi

stopped=""
if [[ -n "${KX_RUN_SECONDS:-}" ]]; then
  for _ in $(seq "$((KX_RUN_SECONDS * 10))"); do
    kill -0 "$kxpid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$kxpid" 2>/dev/null && stopped=yes
fi
status=0
wait "$kxpid" || status=$?
# A run that we ended ourselves went as planned.
[[ -n "$stopped" ]] && status=0
exit "$status"
