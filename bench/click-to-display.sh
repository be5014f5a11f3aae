#!/usr/bin/env bash
# Median time from a key click to the display showing the key's text, through the window's widgets.
# BUILD_DIR picks the build tree (default: build); RUNS and ITERATIONS size the measurement.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-9}"
iterations="${ITERATIONS:-1000}"

cmake --build "$build" --target orvik-bench-click >/dev/null

if ! out=$(QT_QPA_PLATFORM=offscreen "$build/bin/orvik-bench-click" -median "$runs" \
    -iterations "$iterations" 2>&1); then
    printf '%s\n' "$out" >&2
    exit 1
fi

# QTest prints "<ms> msecs per iteration (total: <ms>, iterations: <n>)" for the median run; the
# total has more digits than the rounded per-iteration figure.
result=$(printf '%s\n' "$out" | sed -n 's/.*msecs per iteration (total: \([0-9.]*\), iterations: \([0-9]*\)).*/\1 \2/p')
if [ -z "$result" ]; then
    printf '%s\n' "$out" >&2
    echo "click-to-display: no result in the benchmark's output" >&2
    exit 1
fi
read -r total count <<<"$result"
awk -v total="$total" -v count="$count" -v runs="$runs" \
    'BEGIN { printf "click-to-display: %.1f us per click (median of %d runs of %d clicks)\n", total * 1000 / count, runs, count }'
