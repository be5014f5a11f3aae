#!/usr/bin/env bash
# The program on a desktop as it ships, driven by pointer and keyboard through it: both windows
# keep their size through the desktop's maximise, a resize and a double-click on the title bar;
# sway floats them; About opens over the main window as its dialog and leaves the main window's
# keyboard usable; the main window closed under About leaves About on screen, and Enter on it ends
# the program with status 0; Picture › Load shows the picture picked in the open-file dialog.
# With DESKTOP_SHOTS set to a folder, the screens with the main window, with About over it and
# with the loaded picture are kept there, and the last one read where a check fails.
# Usage: desktop.sh wayland|x11 mutter|kwin|sway PATH_TO_ORVIK
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../wayland/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 3 ] || fail "usage: $0 wayland|x11 mutter|kwin|sway PATH_TO_ORVIK"
orvik=$3
keep_screen() {
    [ -z "${DESKTOP_SHOTS:-}" ] || convert "$SCREEN_SHOT" "$DESKTOP_SHOTS/$DESKTOP_PLATFORM-$DESKTOP_NAME-$1.png"
}
if [ -n "${DESKTOP_SHOTS:-}" ]; then
    eval "screen_fail() $(declare -f fail | tail -n +2)"
    fail() {
        [ -z "$SCREEN_SHOT" ] || keep_screen failed || true
        screen_fail "$@"
    }
fi
start_desktop "$1" "$2"
if [ "$DESKTOP_PLATFORM" = x11 ]; then
    # The window manager gives the keyboard to the window clicked last; the screen is the root.
    press() { xdotool key --delay 50 "$(
        IFS=+
        echo "$*"
    )"; }
fi

launch() {
    if [ "$DESKTOP_PLATFORM" = wayland ]; then start_wayland_app "$orvik"; else start_app "$orvik"; fi
}

# The box of what the program shows, once it has stood still for one read.
box=""
settled_box() {
    local now
    now=$(changed_box)
    [ -n "$now" ] && [ "$now" = "$box" ] && return 0
    box=$now
    return 1
}
window_shown() { settled_box && [ "${box%% *}" -ge 300 ]; }
box_is() { [ "$(changed_box)" = "$1" ]; }

# Where a window's title bar and lower right corner are, from its box "WIDTH HEIGHT LEFT TOP".
title_x() { local w h l t; read -r w h l t <<<"$1"; echo $((l + w / 2)); }
title_y() { local w h l t; read -r w h l t <<<"$1"; echo $((t + 10)); }

# The desktop's own ways to make a window larger, each followed by a check that its box on the
# screen stayed as it was. TITLE is the window's title; the window must stand alone on screen.
keeps_its_size() {
    local title=$1 fixed=$2 x y
    x=$(title_x "$fixed") y=$(title_y "$fixed")
    local w h l t
    read -r w h l t <<<"$fixed"
    case $DESKTOP_PLATFORM/$DESKTOP_NAME in
    wayland/mutter) shortcut "$x" "$y" "Super+Up on '$title'" "super Up" true ;;
    wayland/kwin) shortcut "$x" "$y" "Super+Page Up on '$title'" "super Page_Up" true ;;
    # sway has no maximised state; a drag with its modifier and the right button resizes.
    wayland/sway) drag_with super 3 "$x" $((t + h / 2)) $((x + 150)) $((t + h / 2 + 100)) ;;
    x11/*) wmctrl -r "$title" -b add,maximized_vert,maximized_horz ;;
    esac
    stays_for 1500 "maximising '$title'" box_is "$fixed"
    if [ "$DESKTOP_PLATFORM" = x11 ]; then
        local id
        id=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$title\$" | head -n 1)
        xdotool windowsize "$id" 900 700
        stays_for 1500 "asking the window manager for 900 x 700 for '$title'" box_is "$fixed"
    fi
    drag $((l + w - 2)) $((t + h - 2)) $((l + w + 120)) $((t + h + 90))
    stays_for 1500 "dragging the lower right corner of '$title'" box_is "$fixed"
    xdotool mousemove --window "$OUTPUT_WINDOW" "$x" "$y" click --repeat 2 --delay 80 1
    stays_for 1500 "a double-click on the title bar of '$title'" box_is "$fixed"
}

floats() {
    [ "$DESKTOP_NAME" = sway ] || return 0
    local type
    type=$(sway_msg -t get_tree | jq -r --arg t "$1" '.. | objects | select(.name? == $t) | .type')
    [ "$type" = floating_con ] || fail "sway does not float '$1': its node is '${type:-missing}'"
}

# The X11 hints that make a desktop treat About as the main window's dialog.
x11_dialog() {
    [ "$DESKTOP_PLATFORM" = x11 ] || return 0
    local about main
    main=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Calculator$' | head -n 1)
    about=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^About Orvik$' | head -n 1)
    xprop -id "$about" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG ||
        fail "About is no dialog: $(xprop -id "$about" _NET_WM_WINDOW_TYPE)"
    [ "$(xprop -id "$about" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')" = "$(printf '0x%x' "$main")" ] ||
        fail "About does not belong to the main window: $(xprop -id "$about" WM_TRANSIENT_FOR)"
    local allowed
    for window in "$main" "$about"; do
        allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
        [[ $allowed != *MAXIMIZE* && $allowed != *RESIZE* ]] ||
            fail "$DESKTOP_NAME lets window $window be maximised or resized: $allowed"
    done
}

# --- The main window, then About as its dialog.
launch
wait_for "the start" window_shown
[ "$DESKTOP_PLATFORM" = x11 ] || shown_on_wayland
main_box=$box
keep_screen main
floats Calculator
keeps_its_size Calculator "$main_box"
read -r main_w main_h main_l main_t <<<"$main_box"
# A point of the main window's client area where no control lies, clear of a dialog over it.
free_x=$((main_l + 10)) free_y=$((main_t + main_h - 10))

screen_changed() { [ "$(pixels 0 0 "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT")" != "$1" ]; }
alone=$(pixels 0 0 "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT")
main_alone() { box_is "$main_box"; }
# back_to_main WHAT: Esc until the main window stands alone again, after a key of WHAT was
# lost under load and left a menu, a dialog or a message open.
back_to_main() {
    for _ in 1 2 3; do
        until_shown 1000 "Esc after $1" main_alone && return 0
        press Escape
    done
    fail "Esc after $1 did not leave the main window alone (kept in $SCREEN_SHOT)"
}
about_open() { screen_changed "$alone" && screen_changed "$menu"; }
for try in 1 2 3; do
    shortcut "$free_x" "$free_y" "Alt+H" "alt h" screen_changed "$alone"
    menu=$(pixels 0 0 "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT")
    press a
    until_shown "$STATE_TIMEOUT_MS" "Help › About" about_open && break
    [ "$try" -lt 3 ] || fail "Help › About, chosen three times, showed no dialog"
    back_to_main "Help › About"
done
both=$(pixels 0 0 "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT")
floats "About Orvik"
x11_dialog
keep_screen about

# The main window takes the keyboard back: Alt+F opens its File menu, Esc closes it.
shortcut "$free_x" "$free_y" "Alt+F on the main window under About" "alt f" screen_changed "$both"
with_menu=$(pixels 0 0 "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT")
press Escape
wait_for "Esc on the File menu" screen_changed "$with_menu"
main_active=$X11_TMP/main-active.xwd
cp "$SCREEN_SHOT" "$main_active"

# --- The main window closed under About: About alone stays, over where the main window was.
case $DESKTOP_PLATFORM/$DESKTOP_NAME in
wayland/sway) sway_msg '[title="^Calculator$"] kill' >/dev/null ;;
wayland/*)
    click_at "$free_x" "$free_y"
    press alt F4
    ;;
x11/*) wmctrl -c Calculator ;;
esac
box=""
about_alone() { settled_box && [ "${box%% *}" -lt "$main_w" ]; }
wait_for "closing the main window" about_alone
about_box=$box
read -r about_w about_h about_l about_t <<<"$about_box"
centre_x=$((about_l + about_w / 2)) centre_y=$((about_t + about_h / 2))
# mutter 43 places a Wayland window's dialog by the rule for any new window unless it is modal.
if [ "$DESKTOP_PLATFORM/$DESKTOP_NAME" != wayland/mutter ]; then
    if [ "$centre_x" -le "$main_l" ] || [ "$centre_x" -ge $((main_l + main_w)) ] ||
        [ "$centre_y" -le "$main_t" ] || [ "$centre_y" -ge $((main_t + main_h)) ]; then
        fail "About ($about_box) did not open over the main window ($main_box)"
    fi
fi
# A dialog stays above its window: with the main window active, About's icon and texts were on
# top as they are now. sway raises whichever floating window has the keyboard, dialog or not.
about_texts() { pixels $((about_l + 10)) $((about_t + 40)) $((about_w / 2)) $((about_h / 3)) "$@"; }
[ "$DESKTOP_NAME" = sway ] || [ "$(about_texts)" = "$(about_texts "$main_active")" ] ||
    fail "the main window, made active, covered About: $DESKTOP_NAME does not keep it as its dialog"
keeps_its_size "About Orvik" "$about_box"
shortcut_ends_app "$(title_x "$about_box")" "$(title_y "$about_box")" "Enter on About" "Return"
[ "$APP_STATUS" -eq 0 ] || fail "after Enter on About, the last window, the program ended with status $APP_STATUS"

# --- Picture › Load: the picked picture fills the panel, red where the built-in one has none.
picture=$X11_TMP/red.png
convert -size 60x40 xc:'#ff0000' "$picture"
red_pixels() { convert "$SCREEN_SHOT" -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' \
    -format '%[fx:int(mean*w*h)]' info:; }
launch
box=""
wait_for "the second start" window_shown
main_box=$box
read -r main_w main_h main_l main_t <<<"$main_box"
free_x=$((main_l + 10)) free_y=$((main_t + main_h - 10))
alone=$(pixels 0 0 "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT")
shows_picture() { [ "$(red_pixels)" -ge 20000 ]; }
# Under load the dialog's completion list, popping up as the folder is typed, can take a key meant
# for the file name box; Qt then says the file is not there. Esc closes that message and the
# dialog, and the picture is picked again.
for try in 1 2 3; do
    shortcut "$free_x" "$free_y" "Ctrl+L" "ctrl l" screen_changed "$alone"
    # Qt's own open-file dialog, with the keyboard in its file name box.
    dialog=$(pixels 0 0 "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT")
    xdotool type --delay 30 "$picture"
    wait_for "typing the file name" screen_changed "$dialog"
    press Return
    until_shown "$STATE_TIMEOUT_MS" "picking $picture in the dialog" shows_picture && break
    [ "$try" -lt 3 ] || fail "the panel did not show $picture after it was picked three times"
    back_to_main "picking $picture"
done
keep_screen picture
shortcut_ends_app "$free_x" "$free_y" "Ctrl+X" "ctrl x"
[ "$APP_STATUS" -eq 0 ] || fail "after Ctrl+X the program ended with status $APP_STATUS"

echo "PASS: on $DESKTOP_NAME ($DESKTOP_PLATFORM) both windows kept their size; About opened as" \
    "the main window's dialog, which left it the keyboard; About outlived it, and Enter ended the program;" \
    "Picture › Load showed the picture"
