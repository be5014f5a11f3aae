#!/usr/bin/env bash
# The candidate worst files of every row of Picture › Load's limits table, each at the limit the
# budget allows its shape, loaded as the window loads them at the 1x and 2x panel, beside the
# format's own tool (bench/picture-limits/main.cpp).
# BUILD_DIR picks the build tree (default: build); RUNS the measured runs of each (default 3);
# ORVIK_BENCH_FILES a folder that keeps the files, which take minutes to write, between runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-3}"

[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "picture-limits: RUNS must be a positive number" >&2; exit 2; }
for tool in djpeg tiffcp dwebp; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "picture-limits: $tool is not installed (make deps)" >&2; exit 1; }
done

cmake --build "$build" --target orvik-bench-picture-limits >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/orvik-bench-picture-limits" "$runs"
