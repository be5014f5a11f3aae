#!/usr/bin/env bash
# Remakes docs/screenshot.png: the window with its frame after the keys 1 2 + 3 = MS, taken on a
# private X server with a window manager, so that it looks the same on every machine.
# Usage: scripts/screenshot.sh [BINARY [OUTPUT]]   (default build/bin/orvik, docs/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/x11/lib.sh

binary=${1:-build/bin/orvik}
output=${2:-docs/screenshot.png}
[ -x "$binary" ] || fail "no program at $binary; run make build first"
need_tools openbox import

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

start_x_server
HOME=$X11_TMP openbox --sm-disable >"$X11_TMP/openbox.log" 2>&1 &
wait_until 10 window_manager_running

LC_ALL=C.UTF-8 start_app "$binary"
wait_for_window '^Calculator$'
wait_until 10 framed "$WINDOW"

read -r width height < <(window_size "$WINDOW")
# The client area, 415 x 262 pixels, lies below the menu bar at the bottom of the window.
client_top=$((height - 262))

# Key centres in client pixels: a key's left and top in twips over 15, plus half its size.
declare -A centre=(
    [1]="76 196" [2]="108 196" [3]="140 196" [+]="172 228" [=]="204 228" [MS]="32 196"
)
for key in 1 2 + 3 = MS; do
    read -r x y <<<"${centre[$key]}"
    xdotool mousemove --window "$WINDOW" "$x" $((client_top + y)) click 1
    sleep 0.2
done
# The pointer leaves the window, so that no key is drawn hovered.
xdotool mousemove 1279 1023
sleep 0.5

read -r left right top bottom < <(xprop -id "$WINDOW" _NET_FRAME_EXTENTS |
    sed 's/.*= *//; s/,//g')
read -r x y < <(xwininfo -id "$WINDOW" |
    awk '/Absolute upper-left X:/ { x = $4 }
         /Absolute upper-left Y:/ { y = $4 }
         END { print x, y }')
mkdir -p "$(dirname "$output")"
import -window root \
    -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
    +repage -strip "$output"
echo "wrote $output ($((width + left + right)) x $((height + top + bottom)))"
