#!/usr/bin/env bash
# The program natively on weston, which runs in a window on the test's own X server and takes the
# pointer and keyboard from it: a click on the maximise button of the title bar that Qt draws, and
# weston's own full-screen shortcut, must leave the program running with its client area drawn
# exactly as before; keys clicked then still compute, and Ctrl+X ends the program with status 0.
# Usage: title-bar.sh PATH_TO_ORVIK
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 PATH_TO_ORVIK"
need_tools import convert md5sum
readonly client_width=415 client_height=262
# The frame of Qt's title bar on Wayland: 3 pixels at the sides and the bottom, 30 at the top.
readonly frame_side=3 frame_top=30
# weston's output, and the corner where the pointer rests while the screen is read.
readonly output_width=800 output_height=600
readonly state_timeout_ms=10000

start_x_server
start_weston x11
deadline=$(($(now_ms) + WESTON_TIMEOUT_MS))
until output=$(xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; exit }') &&
    [ -n "$output" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || { weston_log; fail "weston showed no output window"; }
    sleep 0.05
done

# weston follows the X pointer by its moves from where it entered the output window, starting from
# the output's corner: entering there keeps the two at the same place.
xdotool mousemove $((output_width + 100)) $((output_height + 100))
xdotool mousemove --window "$output" 0 0

start_app /usr/bin/env "${QT_WAYLAND_ENV[@]:1}" "$1"
shot=$X11_TMP/shot.png

# read_screen: the output as it is now, with the pointer out of the way.
read_screen() {
    xdotool mousemove --window "$output" $((output_width - 1)) $((output_height - 1))
    import -window "$output" "$shot"
}

# surface_box: "WIDTH HEIGHT LEFT TOP" of what stands out from the black background; the corner
# with the pointer is left out.
surface_box() {
    convert "$shot" -crop $((output_width - 20))x$((output_height - 20))+0+0 +repage -trim \
        -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d +
}

# pixels X Y WIDTH HEIGHT: a digest of that part of the screen.
pixels() {
    convert "$shot" -crop "$3x$4+$1+$2" +repage rgb:- | md5sum | cut -d' ' -f1
}

alive_after() {
    if ! kill -0 "$APP_PID" 2>/dev/null; then
        reap_app
        weston_log
        fail "the program ended with status $APP_STATUS after $1"
    fi
}

# wait_for WHAT COMMAND...: reads the screen until COMMAND succeeds; the program must stay alive.
wait_for() {
    until_shown "$state_timeout_ms" "$@" ||
        fail "$((state_timeout_ms / 1000)) s after $1 the screen did not show it (kept in $shot)"
}

# until_shown TIMEOUT_MS WHAT COMMAND...: reads the screen until COMMAND succeeds, for at most
# TIMEOUT_MS; the program must stay alive.
until_shown() {
    local deadline=$(($(now_ms) + $1)) what=$2
    shift 2
    while :; do
        alive_after "$what"
        read_screen
        if "$@"; then
            return 0
        fi
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# press KEY...: holds each key in turn and lets them go in the opposite order, slowly enough for
# weston, which reads the keys of its X window one by one, to see each modifier held.
press() {
    local key i
    xdotool windowfocus --sync "$output"
    for key in "$@"; do
        xdotool keydown "$key"
        sleep 0.05
    done
    for ((i = $#; i > 0; i--)); do
        xdotool keyup "${!i}"
        sleep 0.05
    done
}

# shortcut X Y WHAT KEYS COMMAND...: clicks at X, Y to make the window weston's active one, presses
# KEYS (blank-separated), and waits until COMMAND shows their effect. Under load weston at times leaves the window
# inactive after it changed state (its title bar drawn grey), and keys typed then reach no
# window, so a shortcut that changed nothing is typed again, up to three times; one that took
# effect late would have shown before the next try.
shortcut() {
    local x=$1 y=$2 what=$3 keys=$4 try
    shift 4
    for try in 1 2 3; do
        click_at "$x" "$y"
        sleep 0.5
        # shellcheck disable=SC2086 # the keys of the shortcut, one word each
        press $keys
        if until_shown $((state_timeout_ms / 3)) "$what" "$@"; then
            return 0
        fi
    done
    fail "$((state_timeout_ms / 1000)) s after $what the screen did not show it (kept in $shot)"
}

click_at() {
    xdotool mousemove --window "$output" "$1" "$2"
    sleep 0.2
    xdotool click 1
}

# The window's contents: the menu bar and the client area under it.
content_at() { [ "$(pixels "$1" "$2" "$client_width" "$content_height")" = "$content" ]; }
normal_window() { read -r width height left top < <(surface_box) && [ "$width" = "$framed_width" ]; }

framed_width=$((client_width + 2 * frame_side))
wait_for "the start" normal_window
if xdotool search --pid "$APP_PID" >/dev/null 2>&1; then
    fail "the program opened a window on the X server, not on Wayland"
fi
content_height=$((height - frame_top - frame_side))
menu_bar=$((content_height - client_height))
[ "$menu_bar" -ge 15 ] && [ "$menu_bar" -le 40 ] ||
    fail "the window is $height pixels high, which leaves $menu_bar for the menu bar"
content=$(pixels $((left + frame_side)) $((top + frame_top)) "$client_width" "$content_height")

# Qt draws the maximise button 40 pixels left of the surface's right edge, 15 below its top.
click_at $((left + width - 40)) $((top + 15))
wait_for "the click on the maximise button" content_at "$frame_side" "$frame_top"

# A click on the title bar's middle, and in full screen on the client area between the display
# and the keypad, where no control lies.
shortcut $((output_width / 2)) 15 "weston's full-screen shortcut (Super+Shift+F)" "super shift f" \
    content_at 0 0
shortcut 120 $((menu_bar + 60)) "leaving full screen" "super shift f" \
    content_at "$frame_side" "$frame_top"

# Key centres in the client area: "1", "2", "+", "=", "C" and "3"; the display.
client_left=$frame_side client_top=$((frame_top + menu_bar))
display_digest() { pixels $((client_left + 16)) $((client_top + 16)) 209 25; }
read_screen
zero=$(display_digest)
for key in 76,196 168,228 108,196 204,228; do
    click_at $((client_left + ${key%,*})) $((client_top + ${key#*,}))
done
shows_result() { result=$(display_digest) && [ "$result" != "$zero" ]; }
wait_for "1 + 2 = on the maximised window" shows_result
for key in 176,92 140,196; do
    click_at $((client_left + ${key%,*})) $((client_top + ${key#*,}))
done
shows_three() { [ "$(display_digest)" = "$result" ]; }
wait_for "C 3 after 1 + 2 =, which must show what 1 + 2 = showed" shows_three

# The button restores the window now.
click_at $((output_width - 40)) 15
wait_for "the click on the restore button" normal_window

# Ctrl+X, typed again like the shortcuts above while the program runs on.
read -r width height left top < <(surface_box)
for try in 1 2 3; do
    click_at $((left + width / 2)) $((top + 15))
    sleep 0.5
    press ctrl x
    deadline=$(($(now_ms) + state_timeout_ms / 3))
    while kill -0 "$APP_PID" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do
        sleep 0.05
    done
    kill -0 "$APP_PID" 2>/dev/null || break
done
wait_for_exit "Ctrl+X"
[ "$APP_STATUS" -eq 0 ] || fail "after Ctrl+X the program ended with status $APP_STATUS"

echo "PASS: maximised by its title bar and made full screen by weston, the window kept its" \
    "client area; 1 + 2 = showed 3; restored, it ended with status 0 on Ctrl+X"
