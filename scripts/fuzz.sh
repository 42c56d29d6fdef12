#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UBSan) and fuzzes them for a total
# budget of seconds (default 600), split by each target's share below, two targets at a time.
# The corpora grow in build/fuzz/corpus/<target>/ (the committed seeds in tests/fuzz/<target>/
# are read, never written); logs and crash inputs go to build/fuzz/logs/. Ends with a table of
# executions, coverage, corpus size and crash inputs per target; fails when any target crashed.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${1:-600}"

# Shares of the budget: the slow targets (signatures, large hives, inputs up to 1 MiB) get more
# time, the fast ones enough for ten million executions in a two-hour budget.
declare -A share=(
    [ini_text_fuzz]=27 [version_file_fuzz]=21 [wine_registry_fuzz]=18 [address_fuzz]=12
    [login_query_fuzz]=9 [proc_cmdline_fuzz]=9 [utf8_fuzz]=9 [version_rules_fuzz]=9
)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
for target in "${!share[@]}"; do
    [[ -x "build/fuzz/tests/fuzz/$target" ]] || { echo "no target $target" >&2; exit 1; }
done

total=0
for target in "${!share[@]}"; do total=$((total + share[$target])); done
# Two lanes, the longest runs first, each to the lane with less time so far.
lanes=("" "")
lane_time=(0 0)
for target in $(for t in "${!share[@]}"; do echo "${share[$t]} $t"; done | sort -rn | cut -d' ' -f2); do
    seconds=$((budget * share[$target] / total))
    ((seconds < 1)) && seconds=1
    lane=0
    ((lane_time[1] < lane_time[0])) && lane=1
    lanes[$lane]+="$target:$seconds "
    lane_time[$lane]=$((lane_time[$lane] + seconds))
done

mkdir -p build/fuzz/logs
run_lane() {
    local item target seconds
    for item in $1; do
        target="${item%%:*}"
        seconds="${item##*:}"
        mkdir -p "build/fuzz/corpus/$target"
        tests/fuzz/run-target.sh "build/fuzz/tests/fuzz/$target" "$seconds" \
            "build/fuzz/corpus/$target" -- -artifact_prefix="build/fuzz/logs/$target-" \
            >"build/fuzz/logs/$target.log" 2>&1 || echo "$target: crashed, see build/fuzz/logs/$target.log"
    done
}
run_lane "${lanes[0]}" &
first=$!
run_lane "${lanes[1]}"
wait "$first"

failed=0
printf '%-20s %12s %8s %8s %8s %s\n' target executions cov ft corpus crashes
for target in $(printf '%s\n' "${!share[@]}" | sort); do
    log="build/fuzz/logs/$target.log"
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)"
    last="$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1)"
    cov="$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo -)"
    ft="$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo -)"
    files="$(find "build/fuzz/corpus/$target" -type f | wc -l)"
    crashes="$(find build/fuzz/logs -name "$target-crash-*" -o -name "$target-leak-*" -o -name "$target-timeout-*" -o -name "$target-oom-*" | wc -l)"
    ((crashes > 0)) && failed=1
    printf '%-20s %12s %8s %8s %8s %s\n' "$target" "$runs" "$cov" "$ft" "$files" "$crashes"
done
exit "$failed"
