#!/usr/bin/env bash
# The program natively on weston, which runs in a window on the test's own X server and takes the
# pointer and keyboard from it: the maximise and minimise buttons of the title bar that Qt draws
# leave the window as it was, and a double-click on the title bar too; weston's own full-screen
# shortcut gives the window the whole output, with its client area drawn exactly as before at the
# top-left, and the keys clicked there still compute; leaving full screen gives the window its own
# size again, and Ctrl+X ends the program with status 0.
# Usage: title-bar.sh PATH_TO_ORVIK
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 PATH_TO_ORVIK"
readonly client_width=415 client_height=262

start_weston_desktop
start_wayland_app "$1"

# The window's contents: the menu bar and the client area under it.
content_at() { [ "$(pixels "$1" "$2" "$client_width" "$content_height")" = "$content" ]; }
normal_window() { read -r width height left top < <(surface_box) && [ "$width" = "$framed_width" ]; }

framed_width=$((client_width + 2 * FRAME_SIDE))
wait_for "the start" normal_window
shown_on_wayland
content_height=$((height - FRAME_TOP - FRAME_SIDE))
menu_bar=$((content_height - client_height))
[ "$menu_bar" -ge 15 ] && [ "$menu_bar" -le 40 ] ||
    fail "the window is $height pixels high, which leaves $menu_bar for the menu bar"
content=$(pixels $((left + FRAME_SIDE)) $((top + FRAME_TOP)) "$client_width" "$content_height")

# The window at its own size, drawn as at the start.
unchanged() { normal_window && content_at $((left + FRAME_SIDE)) $((top + FRAME_TOP)); }
settled() {
    # Long enough for the compositor to have answered a state change and the window to be drawn.
    sleep 1
    wait_for "$1" unchanged
}
# The middles of the maximise and minimise buttons, and the title bar's middle, clicked twice.
click_at $((left + width - 40)) $((top + 15))
settled "the click on the maximise button"
xdotool mousemove --window "$OUTPUT_WINDOW" $((left + width / 2)) $((top + 15))
sleep 0.2
xdotool click --repeat 2 --delay 80 1
settled "a double-click on the title bar"
click_at $((left + width - 63)) $((top + 15))
# A minimised window is mapped again, where weston places a new one.
settled "the click on the minimise button"

# A click on the title bar's middle, and in full screen on the client area between the display
# and the keypad, where no control lies.
shortcut $((OUTPUT_WIDTH / 2)) 15 "weston's full-screen shortcut (Super+Shift+F)" "super shift f" \
    content_at 0 0

# Key centres in the client area: "1", "2", "+", "=", "C" and "3"; the display.
client_left=0 client_top=$menu_bar
display_digest() { pixels $((client_left + 16)) $((client_top + 16)) 209 25; }
read_screen
zero=$(display_digest)
for key in 76,196 168,228 108,196 204,228; do
    click_at $((client_left + ${key%,*})) $((client_top + ${key#*,}))
done
shows_result() { result=$(display_digest) && [ "$result" != "$zero" ]; }
wait_for "1 + 2 = on the full-screen window" shows_result
for key in 176,92 140,196; do
    click_at $((client_left + ${key%,*})) $((client_top + ${key#*,}))
done
shows_three() { [ "$(display_digest)" = "$result" ]; }
wait_for "C 3 after 1 + 2 =, which must show what 1 + 2 = showed" shows_three

shortcut 120 $((menu_bar + 60)) "leaving full screen" "super shift f" normal_window

# Ctrl+X, typed again like the shortcuts above while the program runs on.
read -r width height left top < <(surface_box)
shortcut_ends_app $((left + width / 2)) $((top + 15)) "Ctrl+X" "ctrl x"
[ "$APP_STATUS" -eq 0 ] || fail "after Ctrl+X the program ended with status $APP_STATUS"

echo "PASS: maximised by its title bar and made full screen by weston, the window kept its" \
    "client area; 1 + 2 = showed 3; restored, it ended with status 0 on Ctrl+X"
