#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds with its dictionary and flags, over its
# committed seeds (tests/fuzz/<target>/, never written) and the corpus folders given after them;
# without any, the new inputs go to a temporary folder removed at the end.
# Usage: run-target.sh TARGET_BINARY SECONDS [CORPUS_FOLDER...] [-- LIBFUZZER_FLAGS...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$1"
seconds="$2"
shift 2
name="$(basename "$binary")"

corpora=()
while (($#)) && [[ "$1" != "--" ]]; do
    corpora+=("$1")
    shift
done
[[ "${1:-}" == "--" ]] && shift

# Crash inputs land beside the new inputs, or in the working folder when those are thrown away.
artifacts="${corpora[0]:-$PWD}/"
scratch=""
if ((${#corpora[@]} == 0)); then
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    corpora=("$scratch")
fi

flags=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1)
[[ -f "$here/$name.dict" ]] && flags+=(-dict="$here/$name.dict")
# Per-target flags (input sizes), one line of libFuzzer options.
[[ -f "$here/$name.options" ]] && read -r -a extra <"$here/$name.options" && flags+=("${extra[@]}")

# libFuzzer adds what it finds to the first folder: the seeds come last, read only.
seeds=()
[[ -d "$here/$name" ]] && seeds=("$here/$name")
"$binary" "${flags[@]}" -artifact_prefix="$artifacts" "$@" "${corpora[@]}" "${seeds[@]}"
