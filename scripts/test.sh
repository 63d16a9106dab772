#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, the
# number tests once more under a German locale, the unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzz run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
bash scripts/build.sh "$root/build"

# The window tests need an X server; start a private one when there is none.
xvfb_pid=""
if [[ -z "${DISPLAY:-}" ]]; then
  for n in $(seq 90 120); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

status=0
# Tests on the X display share its one pointer: they run one after another.
ctest --test-dir build --output-on-failure -LE 'gui|e2e' -j"$(nproc)" || status=1
echo "== tests on the display"
ctest --test-dir build --output-on-failure -L 'gui|e2e' -j1 || status=1

echo "== number and text tests under LC_ALL=de_DE.UTF-8"
# The German locale is compiled into the build folder, so nothing of the
# machine's own configuration changes.
locales="$root/build/locales"
if [[ ! -d "$locales/de_DE.UTF-8" ]]; then
  mkdir -p "$locales"
  localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || echo "warning: localedef reported a problem"
fi
LOCPATH="$locales" LC_ALL=de_DE.UTF-8 ctest --test-dir build --output-on-failure -L locale -LE 'gui|e2e' -j"$(nproc)" || status=1

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
bash scripts/build.sh "$root/build-asan" -DKX_SANITIZE=ON -DKX_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -L unit -j"$(nproc)" || status=1

if [[ -f fuzz/run.sh ]]; then
  echo "== short fuzz run"
  bash fuzz/run.sh "$root/build-fuzz" || status=1
fi

exit $status
