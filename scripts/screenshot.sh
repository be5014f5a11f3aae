#!/usr/bin/env bash
# Remakes the pictures in docs/: the window with its frame after the keys 1 2 + 3 = MS, and the
# About dialog, in the default light palette and under a dark colour scheme. They are taken on a
# private X server with a window manager, so that they look the same on every machine.
# Usage: scripts/screenshot.sh [BINARY [FOLDER]]   (default build/bin/orvik, docs)
# Writes screenshot.png, about.png, screenshot-dark.png and about-dark.png into FOLDER.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/x11/lib.sh

binary=${1:-build/bin/orvik}
folder=${2:-docs}
[ -x "$binary" ] || fail "no program at $binary; run make build first"
need_tools openbox import
# The user's desktop must not choose the theme, nor the machine's fonts the faces: the build's
# test fonts are the packaged ones alone.
unset QT_QPA_PLATFORMTHEME KDE_SESSION_VERSION XDG_CURRENT_DESKTOP XDG_CONFIG_HOME
test_fonts=$(cd "$(dirname "$binary")/.." && pwd)/tests/fonts/fonts.conf
[ -f "$test_fonts" ] && export FONTCONFIG_FILE=$test_fonts

# wait_until SECONDS COMMAND...: retries the command every tenth of a second.
wait_until() {
    local tenths=$(($1 * 10))
    shift
    until "$@" >/dev/null 2>&1; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || fail "timed out waiting for: $*"
        sleep 0.1
    done
}
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; }

# shoot WINDOW OUTPUT: writes the window with its frame, the pointer kept away from it.
shoot() {
    local window=$1 output=$2 width height left right top bottom x y
    wait_until 10 framed "$window"
    xdotool mousemove 1279 1023
    sleep 0.5
    read -r width height < <(window_size "$window")
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
        sed 's/.*= *//; s/,//g')
    read -r x y < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X:/ { x = $4 }
             /Absolute upper-left Y:/ { y = $4 }
             END { print x, y }')
    import -window root \
        -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage -strip "$output"
    echo "wrote $output ($((width + left + right)) x $((height + top + bottom)))"
}

# take_pictures SUFFIX: runs the program, shoots its window and its About dialog, and ends it.
take_pictures() {
    local suffix=$1 main client_top width height x y
    LC_ALL=C.UTF-8 start_app "$binary"
    wait_for_window '^Calculator$'
    main=$WINDOW
    wait_until 10 framed "$main"

    read -r width height < <(window_size "$main")
    # The client area, 415 x 262 pixels, lies below the menu bar at the bottom of the window.
    client_top=$((height - 262))
    # Key centres in client pixels: a key's left and top in twips over 15, plus half its size.
    declare -A centre=(
        [1]="76 196" [2]="108 196" [3]="140 196" [+]="172 228" [=]="204 228" [MS]="32 196"
    )
    for key in 1 2 + 3 = MS; do
        read -r x y <<<"${centre[$key]}"
        xdotool mousemove --window "$main" "$x" $((client_top + y)) click 1
        sleep 0.2
    done
    shoot "$main" "$folder/screenshot$suffix.png"

    press_keys "$main" alt+h
    sleep 0.3
    xdotool key Return
    wait_for_window '^About Orvik$'
    shoot "$WINDOW" "$folder/about$suffix.png"

    press_keys "$main" ctrl+x
    wait_for_exit "File › Exit"
}

start_x_server
HOME=$X11_TMP openbox --sm-disable >"$X11_TMP/openbox.log" 2>&1 &
wait_until 10 window_manager_running
mkdir -p "$folder"

take_pictures ""

# A dark colour scheme, read by Qt's own KDE platform theme, which needs no package of its own.
mkdir -p "$X11_TMP/dark"
cat >"$X11_TMP/dark/kdeglobals" <<'EOF'
[Colors:Button]
BackgroundNormal=52,56,60
ForegroundNormal=232,232,232

[Colors:Selection]
BackgroundNormal=52,132,206
ForegroundNormal=255,255,255

[Colors:View]
BackgroundNormal=30,32,35
BackgroundAlternate=40,43,46
ForegroundNormal=232,232,232

[Colors:Window]
BackgroundNormal=45,48,52
ForegroundNormal=232,232,232
EOF
export QT_QPA_PLATFORMTHEME=kde KDE_SESSION_VERSION=5 XDG_CONFIG_HOME=$X11_TMP/dark
take_pictures "-dark"
