#!/usr/bin/env bash
# Picture › Load through the real open-file dialog under a window manager: a picture picked there
# fills the panel, and a load that its decoder never finishes ends with the program, whether by
# File › Exit, by closing the last window or by the program being killed.
# Usage: picture-load.sh PATH_TO_ORVIK
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 PATH_TO_ORVIK"
orvik=$1
need_tools pgrep import convert
start_x_server

start_window_manager

picture=$X11_TMP/red.png
convert -size 60x40 xc:'#ff0000' "$picture"

DECODER=""
# The decoder that Picture › Load starts while the dialog is open.
wait_for_decoder() {
    local deadline=$(($(now_ms) + X11_WINDOW_TIMEOUT_MS))
    DECODER=""
    until DECODER=$(pgrep -P "$APP_PID" -x orvik-picture-d); do
        [ "$(now_ms)" -lt "$deadline" ] || fail "Picture › Load started no decoder"
        sleep 0.05
    done
}

# pick_in_dialog MAIN FILE: types FILE into the open-file dialog, the program's other window.
pick_in_dialog() {
    local main=$1 file=$2 dialog="" id
    local deadline=$(($(now_ms) + X11_WINDOW_TIMEOUT_MS))
    while [ -z "$dialog" ]; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "Picture › Load showed no dialog"
        for id in $(xdotool search --all --onlyvisible --pid "$APP_PID" 2>/dev/null); do
            [ "$id" = "$main" ] || dialog=$id
        done
        sleep 0.1
    done
    # Under load the dialog's completion list can take a key meant for the dialog, so a name that
    # did not close the dialog is typed again.
    local try
    for try in 1 2 3; do
        press_keys "$dialog" ctrl+a
        xdotool type --delay 20 "$file"
        xdotool key Return
        deadline=$(($(now_ms) + X11_WINDOW_TIMEOUT_MS / 3))
        while xwininfo -id "$dialog" 2>/dev/null | grep -q 'IsViewable'; do
            [ "$(now_ms)" -lt "$deadline" ] || continue 2
            sleep 0.05
        done
        return 0
    done
    fail "the dialog did not close on Return"
}

# A load that never ends: the decoder is stopped before it can read the file.
start_stalled_load() {
    start_app "$orvik"
    wait_for_window '^Calculator$'
    MAIN=$WINDOW
    press_keys "$MAIN" ctrl+l
    wait_for_decoder
    kill -STOP "$DECODER"
    pick_in_dialog "$MAIN" "$picture"
}

expect_decoder_gone() {
    local deadline=$(($(now_ms) + X11_EXIT_TIMEOUT_MS))
    while kill -0 "$DECODER" 2>/dev/null; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "the decoder $DECODER outlived the program ($1)"
        sleep 0.05
    done
}

# The picture fills the panel: its middle is red on the screen.
start_app "$orvik"
wait_for_window '^Calculator$'
main=$WINDOW
press_keys "$main" ctrl+l
wait_for_decoder
pick_in_dialog "$main" "$picture"
deadline=$(($(now_ms) + X11_WINDOW_TIMEOUT_MS))
panel_colour=""
eval "$(xdotool getwindowgeometry --shell "$main")"
while [ "$panel_colour" != "#FF0000" ]; do
    [ "$(now_ms)" -lt "$deadline" ] ||
        fail "the panel does not show the picked picture: its middle is '$panel_colour'" \
            "(kept in $(keep_shot "$X11_TMP/shot.png"))"
    sleep 0.1
    import -window root "$X11_TMP/shot.png"
    # The panel's middle: 324, 128 in the client area, below the menu bar.
    panel_colour=$(convert "$X11_TMP/shot.png" -crop "1x1+$((X + 324))+$((Y + HEIGHT - 262 + 128))" \
        -depth 8 txt:- | grep -oE '#[0-9A-F]{6}' | head -n 1)
done
press_keys "$main" ctrl+x
wait_for_exit "Ctrl+X"
[ "$APP_STATUS" -eq 0 ] || fail "Ctrl+X after a load ended the program with status $APP_STATUS"

start_stalled_load
press_keys "$MAIN" ctrl+x
wait_for_exit "Ctrl+X during a load"
[ "$APP_STATUS" -eq 0 ] || fail "Ctrl+X during a load ended the program with status $APP_STATUS"
expect_decoder_gone "File › Exit"

start_stalled_load
wmctrl -i -c "$MAIN" || fail "the window manager did not take the close request"
wait_for_exit "closing the last window during a load"
[ "$APP_STATUS" -eq 0 ] ||
    fail "closing the last window during a load ended the program with status $APP_STATUS"
expect_decoder_gone "the last window closed"

start_stalled_load
kill -KILL "$APP_PID"
wait_for_exit "SIGKILL"
expect_decoder_gone "the program killed"

echo "PASS: a picked picture fills the panel; no decoder outlives Exit, the last window or a kill"
