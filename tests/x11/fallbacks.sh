#!/usr/bin/env bash
# A platform that cannot start and a language Qt has no catalogue for: the program must still
# show its window on X11, with its own captions, and end with status 0 on Ctrl+X.
# Usage: fallbacks.sh PATH_TO_ORVIK
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 PATH_TO_ORVIK"
start_x_server

# A platform plugin that does not exist, and the Wayland one without a compositor to talk to.
for platform in no-such-platform wayland; do
    start_app /usr/bin/env QT_QPA_PLATFORM=$platform WAYLAND_DISPLAY=no-compositor-here \
        LC_ALL=tlh_XX.UTF-8 "$1"
    wait_for_window '^Calculator$'
    press_keys "$WINDOW" ctrl+x
    wait_for_exit "Ctrl+X"
    [ "$APP_STATUS" -eq 0 ] ||
        fail "under QT_QPA_PLATFORM=$platform the program ended with status $APP_STATUS"
done

echo "PASS: an unknown platform and an unreachable compositor fall back to X11; no catalogue is no fault"
