#!/usr/bin/env bash
# Runs scripts/start-kx.sh for a few seconds against the simulator and checks
# what it promises: the program ran and drove the line, a screenshot was
# saved, the run's folder got the simulated machine's calibration, a kx.ini
# that was there is kept as it was, and the machine's own /dev was left as
# it was.
#   check-start-kx.sh <builddir>
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
shot="$build/kx-screenshot.png"

had_tty=no
[[ -e /dev/ttyAMA0 ]] && had_tty=yes
if [[ $had_tty == yes ]] && [[ -c /dev/ttyAMA0 ]] && stty -F /dev/ttyAMA0 >/dev/null 2>&1; then
  echo "real electronics are attached; the simulated start is not checked here"
  exit 0
fi
if ! unshare --mount --net true 2>/dev/null; then
  echo "no private namespaces here; the simulated start is not checked"
  exit 77
fi
# Run folders of the check's own, so that a developer's build/kx-run stays as it is.
runs="$(mktemp -d /tmp/kx-check-start.XXXXXX)"
trap 'rm -rf "$runs"' EXIT
fail() { echo "check-start-kx: $*" >&2; exit 1; }
rm -f "$shot"

# A fresh folder: the calibration is put there.
KX_RUN_DIR="$runs/fresh" KX_RUN_SECONDS=8 timeout 90 bash "$root/scripts/start-kx.sh" "$build"
log="$runs/fresh/kxsim-frames.log"
[[ -s "$shot" ]] || fail "no screenshot in $shot"
drives=$(grep -c '^[0-9]* 1 AA 81 00 00 01 ' "$log" || true)
((drives >= 20)) || fail "only $drives drive commands reached the simulator"
cmp -s "$root/tests/sim/kx-sim.ini" "$runs/fresh/kx.ini" || fail "the fresh run's kx.ini is not the simulated machine's calibration"

# A folder with the operator's own settings: they stay as they were.
mkdir -p "$runs/own"
printf '[Force]\nF_Fac=0.25\n; the operator'"'"'s own\n' >"$runs/own/kx.ini"
cp "$runs/own/kx.ini" "$runs/own-before.ini"
KX_RUN_DIR="$runs/own" KX_RUN_SECONDS=1 timeout 90 bash "$root/scripts/start-kx.sh" "$build"
cmp -s "$runs/own-before.ini" "$runs/own/kx.ini" || fail "an existing kx.ini was changed"

now_tty=no
[[ -e /dev/ttyAMA0 ]] && now_tty=yes
[[ $had_tty == "$now_tty" ]] || fail "/dev/ttyAMA0 of this machine changed"
! mount | grep -q '^kx-dev ' || fail "a mount of the sandbox is visible outside it"
echo "start-kx: $drives drive commands, screenshot saved, calibration in place, own kx.ini kept"
