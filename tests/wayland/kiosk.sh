#!/usr/bin/env bash
# The program natively on weston's kiosk shell, which gives every window the whole output: the
# program must not end with a protocol error, its window fills the output with the calculator at
# the top-left, Space presses its focused key there, the About dialog opens over it and closes
# with Esc, and Ctrl+X ends the program with status 0.
# Usage: kiosk.sh PATH_TO_ORVIK
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 PATH_TO_ORVIK"
readonly client_width=415

start_weston_desktop kiosk-shell.so
start_wayland_app "$1"

# The menu bar and the top of the client area, with the display, at the output's top-left.
top_left() { pixels 0 0 "$client_width" 100; }
# Anything drawn at the bottom-right, where the calculator does not reach.
bottom_right_plain() {
    [ "$(convert "$SCREEN_SHOT" -crop "300x200+480+380" -format '%[fx:standard_deviation]' info:)" = 0 ]
}
# The colour at X, Y on the screen as read last.
colour_at() { convert "$SCREEN_SHOT" -format "%[pixel:p{$1,$2}]" info:; }
fills_output() {
    local x y
    for x in 0 $((OUTPUT_WIDTH - 1)); do
        for y in 0 $((OUTPUT_HEIGHT - 30)); do
            [ "$(colour_at "$x" "$y")" != "srgb(0,0,0)" ] || return 1
        done
    done
    bottom_right_plain
}
wait_for "the start" fills_output
shown_on_wayland
sleep 0.5
until_shown 0 "the start" fills_output || fail "the window changed after it filled the output"
start=$(top_left)

press space
typed() { [ "$(top_left)" != "$start" ]; }
wait_for "Space on the focused key" typed
typed_shot=$X11_TMP/typed.png
cp "$SCREEN_SHOT" "$typed_shot"

about_open() { ! bottom_right_plain || [ "$(pixels 420 150 300 200)" != "$(pixels 420 150 300 200 "$typed_shot")" ]; }
# Under load the menu at times misses Alt+H or the A after it, so a dialog that did not open is
# asked for again, once Escape has closed whatever menu stayed open (the window itself has no use
# for Escape).
for try in 1 2 3; do
    press alt h
    sleep 0.5
    press a
    until_shown $((STATE_TIMEOUT_MS / 3)) "Help › About" about_open && break
    ((try < 3)) || fail "$((STATE_TIMEOUT_MS / 1000)) s after Help › About the screen did not show it (kept in $(keep_shot "$SCREEN_SHOT"))"
    press Escape
    sleep 0.5
done
press Escape
about_closed() { [ "$(pixels 0 0 "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT")" = "$(pixels 0 0 "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT" "$typed_shot")" ]; }
wait_for "Esc on the About dialog" about_closed

# A click on the empty part of the window, as the keyboard may stay with no window once the
# dialog has gone.
shortcut_ends_app 600 500 "Ctrl+X" "ctrl x"
[ "$APP_STATUS" -eq 0 ] || fail "after Ctrl+X the program ended with status $APP_STATUS"

echo "PASS: on weston's kiosk shell the window filled the output with the calculator at the" \
    "top-left, took Space, opened and closed the About dialog, and ended with status 0 on Ctrl+X"
