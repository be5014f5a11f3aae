#!/usr/bin/env bash
# Starts the program on a private X server and checks its main window as the window manager
# sees it: title, fixed size, icon, and that Ctrl+X ends the program.
# Usage: smoke.sh PATH_TO_ORVIK
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 PATH_TO_ORVIK"
start_x_server

readonly client_width=415
readonly client_height=262

start_app "$1"
wait_for_window
main=$WINDOW

title=$(window_title "$main")
[ "$title" = "Calculator" ] || fail "the window title is '$title', expected 'Calculator'"

read -r width height < <(window_size "$main")
[ "$width" = "$client_width" ] || fail "the window is $width pixels wide, expected $client_width"
menu_bar=$((height - client_height))
[ "$menu_bar" -ge 15 ] && [ "$menu_bar" -le 40 ] ||
    fail "the window is $height pixels high: that leaves $menu_bar pixels for the menu bar" \
        "above the ${client_height}-pixel client area, expected 15 to 40"

min=$(size_hint "$main" minimum)
max=$(size_hint "$main" maximum)
[ -n "$min" ] && [ -n "$max" ] ||
    fail "WM_NORMAL_HINTS gives no minimum and maximum size (minimum '$min', maximum '$max')," \
        "so a window manager would let the user resize the window"
[ "$min" = "$max" ] ||
    fail "WM_NORMAL_HINTS lets the window be resized: minimum $min, maximum $max"
[ "$min" = "$width $height" ] ||
    fail "WM_NORMAL_HINTS fixes the size at $min, but the window is $width $height"

# The icon is set once the first frame is drawn, so it may come a moment after the map. Panels and
# task bars choose among its sizes and the title bar takes the 32 x 32 one: each size drawn is there.
readonly icon_sizes_drawn="16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256"
icon_sizes() {
    # Without -len xprop reads only the start of the property.
    xprop -len 100000000 -id "$main" _NET_WM_ICON | grep -ao 'Icon ([0-9]* x [0-9]*)' |
        sed 's/Icon (\([0-9]*\) x \([0-9]*\))/\1x\2/' | sort -n | paste -sd' '
}
deadline=$(($(now_ms) + 5000))
until [ "$(icon_sizes)" = "$icon_sizes_drawn" ]; do
    [ "$(now_ms)" -lt "$deadline" ] ||
        fail "5 s after it showed, the window's icon (_NET_WM_ICON) has the sizes" \
            "'$(icon_sizes)', expected '$icon_sizes_drawn'"
    sleep 0.05
done

press_keys "$main" ctrl+x
wait_for_exit "Ctrl+X"
[ "$APP_STATUS" -eq 0 ] || fail "after Ctrl+X the program ended with status $APP_STATUS"

echo "PASS: window 'Calculator' ${width}x${height} (menu bar $menu_bar), fixed size, icon," \
    "Ctrl+X exits 0"
