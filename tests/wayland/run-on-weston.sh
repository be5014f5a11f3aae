#!/usr/bin/env bash
# Runs a Qt program natively on a headless weston of its own and passes on its exit status.
# Usage: run-on-weston.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -ge 1 ] || fail "usage: $0 PROGRAM [ARGS...]"
start_weston headless
status=0
"${QT_WAYLAND_ENV[@]}" "$@" </dev/null || status=$?
if [ "$status" -ne 0 ]; then
    weston_log
    fail "$(basename "$1") ended with status $status on weston"
fi
