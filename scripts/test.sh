#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, the
# number tests once more under a German locale, the unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzz run. Each
# stage builds only the targets it runs (scripts/test-targets.sh reads them
# from CTest); the benchmarks are built last, to keep them compiling. The end
# of the output gives each stage's time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

stage_names=()
stage_seconds=()
stage_name=""
stage_start=0
# Starts timing a stage; the previous one ends there.
stage() {
  stage_end
  stage_name="$1"
  stage_start=$SECONDS
  echo "== $stage_name"
}
stage_end() {
  [[ -n "$stage_name" ]] || return 0
  stage_names+=("$stage_name")
  stage_seconds+=($((SECONDS - stage_start)))
  stage_name=""
}
print_stage_times() {
  stage_end
  local i total=0
  echo "== stage times"
  for i in "${!stage_names[@]}"; do
    printf '%-32s %5d s  (%d:%02d)\n' "${stage_names[$i]}" "${stage_seconds[$i]}" \
      $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
    total=$((total + stage_seconds[i]))
  done
  printf '%-32s %5d s  (%d:%02d)\n' "all stages" "$total" $((total / 60)) $((total % 60))
}

# A failed build ends the run; the stage times still show.
trap 'print_stage_times' ERR

stage "install"
bash scripts/install-deps.sh
stage "build the suite"
# Configured first, so that CTest can name the test programs; the start
# script's test runs the program and the simulator themselves.
bash scripts/build.sh "$root/build" --
mapfile -t suite_targets < <(bash scripts/test-targets.sh "$root/build")
bash scripts/build.sh "$root/build" -- "${suite_targets[@]}" kx kxsim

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
failed=()
failure_logs=()
# Notes which tests of a stage failed, so the end of the output names them.
# Each ctest stage also writes its output to a log beside its build.
note_failures() {
  local stage="$1" list="$2/Testing/Temporary/LastTestsFailed.log"
  status=1
  if [[ -s "$list" ]]; then
    while read -r line; do failed+=("$stage: $line"); done <"$list"
  else
    failed+=("$stage: (see its output above)")
  fi
  failure_logs+=("$2/ctest-$stage.log")
}
stage "suite"
ctest --test-dir build --output-on-failure -O build/ctest-suite.log -LE 'gui|e2e' -j"$(nproc)" || note_failures "suite" build
# Tests on the X display share its one pointer: they run one after another.
stage "tests on the display"
ctest --test-dir build --output-on-failure -O build/ctest-display.log -L 'gui|e2e' -j1 || note_failures "display" build

stage "locale tests"
echo "number and text tests under LC_ALL=de_DE.UTF-8"
# The German locale is compiled into the build folder, so nothing of the
# machine's own configuration changes.
locales="$root/build/locales"
if [[ ! -d "$locales/de_DE.UTF-8" ]]; then
  mkdir -p "$locales"
  localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || echo "warning: localedef reported a problem"
fi
LOCPATH="$locales" LC_ALL=de_DE.UTF-8 ctest --test-dir build --output-on-failure -O build/ctest-locale.log -L locale -LE 'gui|e2e' -j"$(nproc)" || note_failures "locale" build

stage "build for the sanitizers"
# The unit tests' programs, as the suite's build has found them labelled.
mapfile -t unit_targets < <(bash scripts/test-targets.sh "$root/build" -L unit)
# -O1 with line tables only: the sanitizers' usual level, and close to half
# the compile time of the suite's -O2 with full debug information.
bash scripts/build.sh "$root/build-asan" -DKX_SANITIZE=ON -DKX_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -- "${unit_targets[@]}"
stage "unit tests under the sanitizers"
echo "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -O build-asan/ctest-sanitizers.log -L unit -j"$(nproc)" || note_failures "sanitizers" build-asan

if [[ -f fuzz/run.sh ]]; then
  stage "fuzz (build and short run)"
  bash fuzz/run.sh "$root/build-fuzz" || { status=1; failed+=("fuzz: (see its output above)"); }
fi

# Run by no stage, built so that they keep compiling.
stage "build the benchmarks"
bash scripts/build.sh "$root/build" || { status=1; failed+=("benchmarks: the build failed (see its output above)"); }
stage_end
trap - ERR

# The end of the output is what a CI page shows: the stage times, the
# failures' own lines, then their names.
print_stage_times
if ((${#failed[@]})); then
  echo "== what the failed tests reported"
  for log in "${failure_logs[@]}"; do
    grep -a -A3 -E ': Failure$|^\[  FAILED  \]|ERROR: AddressSanitizer|runtime error:' "$log" | head -60 || true
  done
  echo "== failed"
  printf '%s\n' "${failed[@]}"
fi
exit $status
