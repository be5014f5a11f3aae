#!/usr/bin/env bash
# Runs atspi_keypad.py on a private X server and a private session bus, on which the AT-SPI bus
# launcher and registry start on demand, as on a desktop with a screen reader.
# Usage: run-atspi.sh PATH_TO_ORVIK
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 PATH_TO_ORVIK"
need_tools dbus-run-session xclip
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "the AT-SPI bus launcher is missing (at-spi2-core)"
# Debian's own interpreter: python3-pyatspi is installed for it, not for any other on the PATH.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (python3-pyatspi)"
start_x_server

# The program's settings, not the user's, decide what is tested.
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE QT_ACCESSIBILITY
export XDG_RUNTIME_DIR=$X11_TMP
# The buses report every service they start; only other messages are worth showing.
dbus-run-session -- /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_keypad.py" "$1" \
    </dev/null 2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' \
        -e 'Successfully activated' -e 'SpiRegistry daemon' >&2)
