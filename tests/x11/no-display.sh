#!/usr/bin/env bash
# Neither an X server nor a Wayland compositor to reach: the program must say so in one line on
# standard error, naming what to set, and end with status 1 rather than Qt's abort.
# Usage: no-display.sh PATH_TO_ORVIK
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 PATH_TO_ORVIK" >&2; exit 2; }
orvik=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A runtime folder that holds no compositor's socket, and a display number no server listens on,
# neither on this machine's socket nor on the loopback address's TCP port (6000 + the number).
mkdir -m 700 "$tmp/runtime"
number=990
while [ -e "/tmp/.X11-unix/X$number" ] || (exec 3<>"/dev/tcp/127.0.0.1/$((6000 + number))") 2>/dev/null; do
    number=$((number + 1))
done

# Each case: its name, then the settings it adds.
cases=(
    "nothing set|"
    "a display where no X server runs|DISPLAY=:$number"
    "a display over TCP that does not answer|DISPLAY=127.0.0.1:$number"
    "a compositor's name with no compositor|WAYLAND_DISPLAY=wayland-nowhere"
    "X11 chosen|QT_QPA_PLATFORM=xcb"
    "Wayland chosen, both named|QT_QPA_PLATFORM=wayland DISPLAY=:$number WAYLAND_DISPLAY=$tmp/none"
)
failed=0
for case in "${cases[@]}"; do
    IFS='|' read -r name settings <<<"$case"
    status=0
    # shellcheck disable=SC2086 # the settings are words on purpose
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
        XDG_RUNTIME_DIR="$tmp/runtime" $settings timeout 20 "$orvik" \
        >"$tmp/out" 2>"$tmp/err" </dev/null || status=$?
    lines=$(wc -l <"$tmp/err")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || [ -s "$tmp/out" ] ||
        ! grep -q 'set DISPLAY or WAYLAND_DISPLAY' "$tmp/err"; then
        echo "FAIL: $name: status $status, $lines lines on standard error:" >&2
        cat "$tmp/out" "$tmp/err" >&2
        failed=1
    else
        echo "PASS: $name: $(cat "$tmp/err")"
    fi
done
exit "$failed"
