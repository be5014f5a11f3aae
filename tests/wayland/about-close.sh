#!/usr/bin/env bash
# The program natively on weston, driven by pointer and keyboard through the compositor: with the
# About dialog open, a click on the main window makes it the active window, whose focused key
# Space then presses; a click on the close button of the main window's title bar that Qt draws
# must leave the program running with the dialog on screen, as it was; Enter on the dialog then
# ends the program with status 0.
# Usage: about-close.sh PATH_TO_ORVIK
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 PATH_TO_ORVIK"
readonly client_width=415 about_width=366 about_height=237

start_weston_desktop
start_wayland_app "$1"

framed_width=$((client_width + 2 * FRAME_SIDE))
box_is() { read -r width height left top < <(surface_box) && [ "$width $left $top" = "$1" ]; }
normal_window() { read -r width height left top < <(surface_box) && [ "$width" = "$framed_width" ]; }
wait_for "the start" normal_window
shown_on_wayland

# weston places each new window at random in the output (in the same places from one run to the
# next, as it draws the same numbers), and keeps a dialog above the window it belongs to. In the
# output's top-right corner the main window's close button stays clear of the dialog unless the
# dialog opens right at the top there, in a small corner of the places weston can choose.
to_left=$((OUTPUT_WIDTH - width))
drag $((left + width / 2)) $((top + 15)) $((to_left + width / 2)) 15
wait_for "dragging the main window by its title bar to the top-right corner" \
    box_is "$framed_width $to_left 0"
# The caption, drawn grey once the dialog is the active window.
caption() { pixels $((left + 40)) 3 $((width - 120)) 24; }
active_caption=$(caption)
menu_bar_and_client() { pixels $((left + FRAME_SIDE)) "$FRAME_TOP" "$client_width" 100; }
closed_menu=$(menu_bar_and_client)

menu_open() { [ "$(menu_bar_and_client)" != "$closed_menu" ]; }
# The dialog is open once the main window's caption is grey and something stands outside the main
# window: an open menu greys the caption too. Under load, an "a" typed while the menu is still
# being mapped can reach no window, so Help › About is chosen again, up to three times.
main_box="$framed_width $to_left 0"
about_active() {
    [ "$(caption)" != "$active_caption" ] && [ "$(surface_box | cut -d' ' -f1,3,4)" != "$main_box" ]
}
for try in 1 2 3; do
    shortcut $((left + width / 2)) 15 "Alt+H" "alt h" menu_open
    press a
    if until_shown $((STATE_TIMEOUT_MS / 3)) "Help › About" about_active; then
        break
    fi
    [ "$try" -lt 3 ] || fail "Help › About did not show the dialog (kept in $SCREEN_SHOT)"
    # A menu still open is closed before the next try.
    press Escape
done
both_open=$X11_TMP/both-open.png
cp "$SCREEN_SHOT" "$both_open"

# A click on the picture panel, clear of the dialog where weston puts it, gives the main window the
# keyboard back: its caption is drawn active again, and Space presses its focused key, "1", which
# the display then shows.
inactive_caption=$(caption)
click_at $((left + 330)) 150
main_active() { [ "$(caption)" != "$inactive_caption" ]; }
wait_for "a click on the main window's picture" main_active
press space
typed() { [ "$(menu_bar_and_client)" != "$closed_menu" ]; }
wait_for "Space on the main window" typed

# The middle of the close button.
click_at $((left + width - 17)) 15
# Nothing but a window of the About dialog's size on the screen.
about_alone() {
    read -r width height left top < <(surface_box) &&
        [ "$width" = $((about_width + 2 * FRAME_SIDE)) ] &&
        [ "$height" = $((about_height + FRAME_TOP + FRAME_SIDE)) ]
}
wait_for "the click on the main window's close button" about_alone
# Give a wrongly ending program time to end.
sleep 0.5
until_shown 0 "the main window closed" about_alone ||
    fail "the screen changed after the main window closed (kept in $SCREEN_SHOT)"
# The dialog's client area, as it was drawn above the main window.
about_client() { pixels $((left + FRAME_SIDE)) $((top + FRAME_TOP)) "$about_width" "$about_height" "$@"; }
[ "$(about_client)" = "$(about_client "$both_open")" ] ||
    fail "the About dialog changed when the main window closed"

shortcut_ends_app $((left + width / 2)) $((top + 15)) "Enter on the About dialog" "Return"
[ "$APP_STATUS" -eq 0 ] || fail "after Enter on the About dialog the program ended with status $APP_STATUS"

echo "PASS: with the About dialog open, a click gave the main window the keyboard back;" \
    "the main window closed by its title bar's close button left the About dialog on" \
    "screen as it was, and the program running; Enter on the dialog ended it with status 0"
