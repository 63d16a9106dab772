#!/usr/bin/env bash
# Builds the soak test once per planted fault, each into its own folder
# (build-plant/<NAME>), runs CI's soak seeds on it and prints a table: the
# fault, on how many seeds a rule broke, and per seed the first broken tick
# and the rule. Every fault should be caught on at least 4 of the 6 seeds.
#   [JOBS=n] planted-faults.sh [--build-only] [NAME...]
# Without names, every planted fault. Takes long: not part of CI.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# One fault of each safety kind. REPLAY_VALUES_STEER (the file's values
# steer after a replay's end) is planted too and runs when named; the rules
# see it only through the zero and the path end in the few ticks before the
# next record, so few seeds catch it.
all_faults=(ZERO_ON_SHOWN_FORCE PATH_END_ON_SHOWN_PATH DRIVE_BACK_PAST_ENVELOPE FORCE_MASK_ONE_DIRECTION STALE_LATCH)
seeds=(20261216 1 2 3 4 5)
ticks=100000
jobs=${JOBS:-4}  # soak runs and build jobs at once
build_only=0
if [[ ${1:-} == --build-only ]]; then
  build_only=1
  shift
fi
faults=("$@")
((${#faults[@]})) || faults=("${all_faults[@]}")

for fault in "${faults[@]}"; do
  folder="$root/build-plant/$fault"
  bash "$root/scripts/build.sh" "$folder" -DKX_PLANT_FAULT="$fault" -DKX_BENCH=OFF --
  cmake --build "$folder" -j"$jobs" --target MainLoopSoakTest >/dev/null
done
((build_only)) && exit 0

# One process per seed, at most $jobs at once.
for fault in "${faults[@]}"; do
  folder="$root/build-plant/$fault"
  mkdir -p "$folder/soak-runs"
  for seed in "${seeds[@]}"; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    (
      cd "$folder/soak-runs"
      "$folder/tests/app/MainLoopSoakTest" \
        --gtest_filter="Seeds/MainLoopSoak.SafetyRulesHoldOnEveryTick/seed${seed}_${ticks}ticks" \
        >"seed$seed.log" 2>&1 || true
    ) &
  done
done
wait

# The first broken rule of a run: the assertion that failed and its tick.
first_break() {
  awk '/Value of: o\./ { rule = $3; sub(/^o\.(End\.)?/, "", rule) }
       rule != "" && /^tick [0-9]+/ { print $2 " " rule; exit }' "$1" | tr -d ':'
}

printf '%-26s %-7s %s\n' fault caught "first broken tick (rule) per seed"
for fault in "${faults[@]}"; do
  caught=0
  cells=""
  for seed in "${seeds[@]}"; do
    read -r tick rule <<<"$(first_break "$root/build-plant/$fault/soak-runs/seed$seed.log")" || true
    if [[ -n ${tick:-} ]]; then
      caught=$((caught + 1))
      cells+=" $seed:$tick($rule)"
    else
      cells+=" $seed:-"
    fi
  done
  printf '%-26s %d/%-5d%s\n' "$fault" "$caught" "${#seeds[@]}" "$cells"
done
