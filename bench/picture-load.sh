#!/usr/bin/env bash
# Picture › Load through the window against djpeg -scale 1/8, the window's answer to clicks and
# its memory while the largest pictures load, and a PNG bomb refused (bench/picture-load/main.cpp).
# BUILD_DIR picks the build tree (default: build); RUNS the measured runs of each (default 10).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-10}"

[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "picture-load: RUNS must be a positive number" >&2; exit 2; }
command -v djpeg >/dev/null 2>&1 ||
    { echo "picture-load: djpeg is not installed (libjpeg-turbo-progs; make deps)" >&2; exit 1; }

cmake --build "$build" --target orvik-bench-picture-load >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bin/orvik-bench-picture-load" "$runs"
