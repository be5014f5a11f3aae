#!/usr/bin/env bash
# Runs every fuzz target side by side for FUZZ_SECONDS (default 60) on a scratch copy of its seed
# corpus, so that the inputs it finds stay out of the tree, and prints how many inputs each ran.
# An input that breaks a property is kept in fuzz-out/<target>/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=${1:-build-fuzz/bin}
seconds=${FUZZ_SECONDS:-60}
# libFuzzer takes 0 as no limit at all.
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "FUZZ_SECONDS must be a whole number of seconds above 0, not '$seconds'" >&2
    exit 2
fi
targets=(engine_keys read_display jpeg_layout reply_reader structure_checks tiff_directory)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

pids=()
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target" "fuzz-out/$target"
    cp -R "fuzz/corpus/$target/." "$scratch/$target/"
    "$bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="fuzz-out/$target/" "$scratch/$target" >"$scratch/$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log=$scratch/$target.log
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz_$target: ${runs:-?} executions in $seconds s, nothing found"
    else
        status=1
        echo "fuzz_$target: FAILED; the input is in fuzz-out/$target/" >&2
        awk '/broken property|ERROR: |runtime error:/ { found = 1 } found' "$log" | head -40 >&2
        grep 'Test unit written to' "$log" >&2 || true
    fi
done
exit $status
