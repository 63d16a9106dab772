#!/usr/bin/env bash
# Runs scripts/start-kx.sh for a few seconds against the simulator and checks
# what it promises: the program ran and drove the line, a screenshot was
# saved, and the machine's own /dev was left as it was.
#   check-start-kx.sh <builddir>
set -euo pipefail
build="$(cd "$1" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
log="$build/kx-run/kxsim-frames.log"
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
rm -f "$log" "$shot"

KX_RUN_SECONDS=8 timeout 90 bash "$root/scripts/start-kx.sh" "$build"

fail() { echo "check-start-kx: $*" >&2; exit 1; }
[[ -s "$shot" ]] || fail "no screenshot in $shot"
drives=$(grep -c '^[0-9]* 1 AA 81 00 00 01 ' "$log" || true)
((drives >= 20)) || fail "only $drives drive commands reached the simulator"
now_tty=no
[[ -e /dev/ttyAMA0 ]] && now_tty=yes
[[ $had_tty == "$now_tty" ]] || fail "/dev/ttyAMA0 of this machine changed"
! mount | grep -q '^kx-dev ' || fail "a mount of the sandbox is visible outside it"
echo "start-kx: $drives drive commands, screenshot saved"
