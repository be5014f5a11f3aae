#!/usr/bin/env bash
# Under a window manager, closes the main window by its close box while the About dialog is
# open: the program must keep running with the dialog still on screen, and end with status 0
# once Esc closes the dialog. The dialog asks for no task-bar button while the main window is
# open, and for one once it is the program's last window; opening it leaves the main window as it
# was: one X window, with no native child windows. Under KWin, which lets the user minimise the
# dialog, the dialog minimised then is restored by its task-bar button, as a task bar asks.
# Usage: about-close.sh PATH_TO_ORVIK [kwin]   (openbox by default; 77 where KWin is missing)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 1 ] || [ $# -eq 2 ] && [ "${2:-kwin}" = kwin ] || fail "usage: $0 PATH_TO_ORVIK [kwin]"
window_manager=${2:-openbox}
if [ "$window_manager" = kwin ] && ! command -v kwin_x11 >/dev/null; then
    echo "SKIP: kwin_x11 is not installed"
    exit 77
fi
start_x_server

# A close box is the window manager's: it asks the program to close the window
# (WM_DELETE_WINDOW), which only a running window manager does on `wmctrl -c`.
if [ "$window_manager" = kwin ]; then
    need_tools wmctrl
    # KWin keeps its settings and its bus name where the test says, not in the user's session.
    start_session_bus
    XDG_CONFIG_HOME=$X11_TMP XDG_RUNTIME_DIR=$X11_TMP kwin_x11 >"$X11_TMP/kwin.log" 2>&1 &
    WM_PID=$!
    trap 'kill "$WM_PID" 2>/dev/null || true; wait "$WM_PID" 2>/dev/null || true; cleanup' EXIT
    deadline=$(($(now_ms) + X11_WINDOW_TIMEOUT_MS))
    until wmctrl -m 2>/dev/null | grep -q '^Name: KWin'; do
        kill -0 "$WM_PID" 2>/dev/null || fail "KWin did not start: $(cat "$X11_TMP/kwin.log")"
        [ "$(now_ms)" -lt "$deadline" ] || fail "KWin did not come up"
        sleep 0.1
    done
else
    start_window_manager
fi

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

# on_task_bar WINDOW WHEN: the window manager has taken the window's request for a button.
on_task_bar() {
    local states deadline=$(($(now_ms) + X11_EXIT_TIMEOUT_MS))
    until states=$(xprop -id "$1" _NET_WM_STATE) && [[ "$states" != *_NET_WM_STATE_SKIP_TASKBAR* ]]; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "the About dialog has no task-bar button $2: $states"
        sleep 0.05
    done
}

# until_map_state WINDOW STATE WHAT: waits for the window to be mapped or unmapped.
until_map_state() {
    local deadline=$(($(now_ms) + X11_EXIT_TIMEOUT_MS))
    until [ "$(map_state "$1")" = "$2" ]; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "the About dialog is not $2 after $3"
        sleep 0.05
    done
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
on_task_bar "$about" "once the main window has closed"
if [ "$window_manager" = kwin ]; then
    xdotool windowminimize "$about"
    until_map_state "$about" IsUnMapped "minimising it"
    # What a task bar does on a click on the button: it asks the window manager to activate it.
    wmctrl -i -a "$about"
    until_map_state "$about" IsViewable "a click on its task-bar button"
fi

press_keys "$about" Escape
wait_for_exit "Esc on the About dialog"
[ "$APP_STATUS" -eq 0 ] || fail "after Esc on the About dialog the program ended with status $APP_STATUS"

echo "PASS ($window_manager): main window closed under the open About dialog, program ran on;" \
    "Esc on it exits 0; the dialog skipped the task bar until it was the last window, then" \
    "took a button; the main window kept no child windows"
