#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into a folder and runs each in turn;
# fails when one finds an input that breaks a property or crashes.
#
#   fuzz/run.sh [build-folder] [seconds-per-target]
#
# Without seconds the whole run shares KX_FUZZ_SECONDS (default 120), as CI
# runs it; a longer run names its seconds per target. KX_FUZZ_ONLY picks
# targets by a pattern of their names. New inputs go to the build folder;
# the seeds in the source tree are only read.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-fuzz}"
per_target_given="${2:-}"
total_seconds="${KX_FUZZ_SECONDS:-120}"
only="${KX_FUZZ_ONLY:-.}"
# A small quarantine: the file targets allocate much and would spend their
# time faulting in fresh pages; use-after-free is still caught within it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}"

cmake -S "$root" -B "$build" -DKX_FUZZ=ON -DKX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j"${KX_FUZZ_JOBS:-4}" --target kx_fuzz_targets

list="$build/fuzz/fuzz_targets.txt"
mapfile -t entries < <(grep -v '^$' "$list" | grep -E -- "$only" || true)
((${#entries[@]})) || { echo "no fuzz targets"; exit 0; }
if [[ -n "$per_target_given" ]]; then
  per_target="$per_target_given"
else
  per_target=$((total_seconds / ${#entries[@]}))
  ((per_target >= 5)) || per_target=5
fi

status=0
for entry in "${entries[@]}"; do
  exe="${entry%%|*}"
  seeds="${entry#*|}"
  name="$(basename "$exe")"
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  echo "== $name for ${per_target}s"
  if ! "$exe" -max_total_time="$per_target" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$corpus" ${seeds:+"$seeds"} 2>"$build/fuzz-$name.log"; then
    echo "fuzz target $name failed; see $build/fuzz-$name.log and $artifacts"
    tail -40 "$build/fuzz-$name.log"
    status=1
  else
    grep -a 'cov:' "$build/fuzz-$name.log" | tail -1 || true
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/fuzz-$name.log" || true
  fi
done
exit $status
