#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into the given folder (default
# build-fuzz) and runs each for a short while; fails when one finds a crash.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-fuzz}"
total_seconds="${KX_FUZZ_SECONDS:-40}"

cmake -S "$root" -B "$build" -DKX_FUZZ=ON -DKX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j"${KX_FUZZ_JOBS:-4}" --target kx_fuzz_targets

list="$build/fuzz/fuzz_targets.txt"
mapfile -t entries < <(grep -v '^$' "$list")
((${#entries[@]})) || { echo "no fuzz targets"; exit 0; }
per_target=$((total_seconds / ${#entries[@]}))
((per_target >= 5)) || per_target=5

status=0
for entry in "${entries[@]}"; do
  exe="${entry%%|*}"
  seeds="${entry#*|}"
  name="$(basename "$exe")"
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  echo "== $name for ${per_target}s"
  # New inputs go to the build folder; the seeds in the source tree are only read.
  if ! "$exe" -max_total_time="$per_target" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$corpus" ${seeds:+"$seeds"} 2>"$build/fuzz-$name.log"; then
    echo "fuzz target $name failed; see $build/fuzz-$name.log and $artifacts"
    tail -40 "$build/fuzz-$name.log"
    status=1
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/fuzz-$name.log" || true
  fi
done
exit $status
