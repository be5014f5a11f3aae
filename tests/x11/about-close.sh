#!/usr/bin/env bash
# Under a window manager, closes the main window by its close box while the About dialog is
# open: the program must keep running with the dialog still on screen, and end with status 0
# once Esc closes the dialog. The dialog asks for no task-bar button, before and after, and
# opening it leaves the main window as it was: one X window, with no native child windows.
# Usage: about-close.sh PATH_TO_ORVIK
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 PATH_TO_ORVIK"
start_x_server

# A close box is the window manager's: it asks the program to close the window
# (WM_DELETE_WINDOW), which only a running window manager does on `wmctrl -c`.
start_window_manager

map_state() {
    xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: *//p'
}

# skips_task_bar WINDOW WHEN: the window's state, as the window manager keeps it, says so.
skips_task_bar() {
    local states
    states=$(xprop -id "$1" _NET_WM_STATE)
    [[ "$states" == *_NET_WM_STATE_SKIP_TASKBAR* ]] ||
        fail "the About dialog would get a task-bar button $2: $states"
}

# has_no_child_windows WINDOW WHEN: Qt draws all of the window's widgets into the window itself.
has_no_child_windows() {
    local children
    children=$(xwininfo -children -id "$1" | awk '$2 ~ /^child(ren)?[.:]$/ { print $1 }')
    [ "$children" = 0 ] || fail "the main window has ${children:-an unknown number of} child windows $2"
}

start_app "$1"
wait_for_window '^Calculator$'
main=$WINDOW
has_no_child_windows "$main" "before Help › About"

press_keys "$main" alt+h a
wait_for_window '^About Orvik$'
about=$WINDOW
skips_task_bar "$about" "while the main window is open"
has_no_child_windows "$main" "once the About dialog is open"

wmctrl -i -c "$main" || fail "the window manager did not take the close request"
deadline=$(($(now_ms) + X11_EXIT_TIMEOUT_MS))
while [ "$(map_state "$main")" = IsViewable ]; do
    kill -0 "$APP_PID" 2>/dev/null || break
    [ "$(now_ms)" -lt "$deadline" ] || fail "the main window did not close on the close request"
    sleep 0.05
done
# Give a wrongly ending program time to end.
sleep 0.5
if ! kill -0 "$APP_PID" 2>/dev/null; then
    reap_app
    fail "closing the main window ended the program (status $APP_STATUS) under the open dialog"
fi
state=$(map_state "$about")
[ "$state" = IsViewable ] ||
    fail "the About dialog is not on screen after the main window closed (map state '$state')"
skips_task_bar "$about" "once the main window has closed"

press_keys "$about" Escape
wait_for_exit "Esc on the About dialog"
[ "$APP_STATUS" -eq 0 ] || fail "after Esc on the About dialog the program ended with status $APP_STATUS"

echo "PASS: main window closed under the open About dialog, program ran on; Esc on it exits 0;" \
    "the dialog skips the task bar; the main window kept no child windows"
