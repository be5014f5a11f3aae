# shellcheck shell=bash
# Helpers for scripts that run a Qt program natively on a Wayland compositor of their own: weston
# with its desktop shell on the script's private XDG_RUNTIME_DIR, so that the test neither needs
# nor disturbs the user's session. Source after tests/x11/lib.sh, which gives fail, need_tools,
# now_ms and the private directory.

WESTON_TIMEOUT_MS=10000
# A skipped test, as ctest's SKIP_RETURN_CODE names it.
SKIP_STATUS=77

WESTON_PID=""
WESTON_LOG=""

# The command prefix that runs a Qt program natively on the compositor, with none of the user's
# own Qt settings. Without DISPLAY it cannot fall back to X11 unnoticed.
QT_WAYLAND_ENV=(env -u DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR
    -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI -u QT_STYLE_OVERRIDE
    -u QT_WAYLAND_DISABLE_WINDOWDECORATION -u QT_WAYLAND_DECORATION -u QT_WAYLAND_SHELL_INTEGRATION
    QT_QPA_PLATFORM=wayland)

stop_weston() {
    if [ -n "$WESTON_PID" ]; then
        kill -TERM "$WESTON_PID" 2>/dev/null || true
        wait "$WESTON_PID" 2>/dev/null || true
        WESTON_PID=""
    fi
}

# start_weston headless|x11 [SHELL]: starts weston, with its desktop shell or the shell named
# (kiosk-shell.so), and exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY for it.
# headless draws into memory, with a 1024 x 768 output; x11 draws into an 800 x 600 window on the
# X server the script started, which takes pointer and keyboard input from it. The background is
# black, and there is no panel and no animation. Where weston is installed but cannot start, the script ends as
# skipped, with weston's own words.
start_weston() {
    need_tools weston
    x11_tmp_dir
    trap 'stop_weston; cleanup' EXIT
    # The runtime directory (mode 700, the user's alone, as weston and Qt require) is the one
    # start_app gives the program.
    export XDG_RUNTIME_DIR=$X11_TMP WAYLAND_DISPLAY=wayland-test
    local backend
    case $1 in
    headless) backend=(--backend=headless-backend.so --width=1024 --height=768) ;;
    x11) backend=(--backend=x11-backend.so --use-pixman --width=800 --height=600) ;;
    *) fail "start_weston: unknown backend '$1'" ;;
    esac
    # No animation: a window fading in or zooming would be read half drawn.
    printf '%s\n' '[core]' 'idle-time=0' '[shell]' 'background-color=0xff000000' \
        'panel-position=none' 'animation=none' 'close-animation=none' 'startup-animation=none' \
        'focus-animation=none' >"$X11_TMP/weston.ini"
    WESTON_LOG=$X11_TMP/weston.log
    weston "${backend[@]}" --shell="${2:-desktop-shell.so}" --config="$X11_TMP/weston.ini" \
        --socket="$WAYLAND_DISPLAY" \
        </dev/null >"$WESTON_LOG" 2>&1 &
    WESTON_PID=$!
    local deadline=$(($(now_ms) + WESTON_TIMEOUT_MS))
    # Weston serves no client before its shell is loaded, and it loads the shell before it listens.
    until [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; do
        if ! kill -0 "$WESTON_PID" 2>/dev/null || [ "$(now_ms)" -ge "$deadline" ]; then
            echo "SKIP: weston did not start here, so nothing could be tested on Wayland:" >&2
            cat "$WESTON_LOG" >&2
            exit "$SKIP_STATUS"
        fi
        sleep 0.05
    done
}

# weston_log: prints what the compositor wrote, for a failure's report.
weston_log() {
    if [ -n "$WESTON_LOG" ] && [ -s "$WESTON_LOG" ]; then
        echo "--- output of weston ---" >&2
        cat "$WESTON_LOG" >&2
        echo "---" >&2
    fi
}

# The desktop that start_weston_desktop gives: weston's output is an 800 x 600 window on the
# script's X server, and the pointer rests in its bottom-right corner while the screen is read.
OUTPUT_WIDTH=800
OUTPUT_HEIGHT=600
OUTPUT_WINDOW="" # the X window of weston's output
SCREEN_SHOT=""   # the screen as read_screen read it last
STATE_TIMEOUT_MS=10000
# The frame of the title bar that Qt draws on Wayland: 3 pixels at the sides and the bottom, 30 at
# the top. Its buttons, 18 pixels square, stand 6 below the surface's top; the close button's
# left edge is 26 pixels left of the surface's right edge, the maximise button's 49.
# shellcheck disable=SC2034 # for the scripts that source this file
FRAME_SIDE=3 FRAME_TOP=30

# start_weston_desktop [SHELL]: starts the X server and weston on it, with its desktop shell or the
# shell named, and puts the pointer in the output's top-left corner.
start_weston_desktop() {
    need_tools import convert md5sum
    start_x_server
    start_weston x11 "${1:-}"
    SCREEN_SHOT=$X11_TMP/shot.png
    local deadline=$(($(now_ms) + WESTON_TIMEOUT_MS))
    until OUTPUT_WINDOW=$(xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; exit }') &&
        [ -n "$OUTPUT_WINDOW" ]; do
        [ "$(now_ms)" -lt "$deadline" ] || { weston_log; fail "weston showed no output window"; }
        sleep 0.05
    done
    # weston follows the X pointer by its moves from where it entered the output window, starting
    # from the output's corner: entering there keeps the two at the same place.
    xdotool mousemove $((OUTPUT_WIDTH + 100)) $((OUTPUT_HEIGHT + 100))
    xdotool mousemove --window "$OUTPUT_WINDOW" 0 0
}

# start_wayland_app BINARY: starts the program natively on weston.
start_wayland_app() {
    start_app /usr/bin/env "${QT_WAYLAND_ENV[@]:1}" "$1"
}

# shown_on_wayland: call once a window of the program is on the output; it must not be one on the
# X server that weston runs in.
shown_on_wayland() {
    if xdotool search --pid "$APP_PID" >/dev/null 2>&1; then
        fail "the program opened a window on the X server, not on Wayland"
    fi
}

# read_screen: the output as it is now, with the pointer out of the way.
read_screen() {
    xdotool mousemove --window "$OUTPUT_WINDOW" $((OUTPUT_WIDTH - 1)) $((OUTPUT_HEIGHT - 1))
    import -window "$OUTPUT_WINDOW" "$SCREEN_SHOT"
}

# surface_box: "WIDTH HEIGHT LEFT TOP" of what stands out from the black background; the corner
# with the pointer is painted over.
surface_box() {
    convert "$SCREEN_SHOT" -fill black \
        -draw "rectangle $((OUTPUT_WIDTH - 20)),$((OUTPUT_HEIGHT - 20)) $OUTPUT_WIDTH,$OUTPUT_HEIGHT" \
        -trim -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d +
}

# pixels X Y WIDTH HEIGHT [SHOT]: a digest of that part of the screen, as read last or in SHOT.
pixels() {
    convert "${5:-$SCREEN_SHOT}" -crop "$3x$4+$1+$2" +repage rgb:- | md5sum | cut -d' ' -f1
}

app_runs() { kill -0 "$APP_PID" 2>/dev/null; }

alive_after() {
    if ! app_runs; then
        reap_app
        weston_log
        fail "the program ended with status $APP_STATUS after $1"
    fi
}

# wait_for WHAT COMMAND...: reads the screen until COMMAND succeeds; the program must stay alive.
wait_for() {
    until_shown "$STATE_TIMEOUT_MS" "$@" ||
        fail "$((STATE_TIMEOUT_MS / 1000)) s after $1 the screen did not show it (kept in $(keep_shot "$SCREEN_SHOT"))"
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
    xdotool windowfocus --sync "$OUTPUT_WINDOW"
    for key in "$@"; do
        xdotool keydown "$key"
        sleep 0.05
    done
    for ((i = $#; i > 0; i--)); do
        xdotool keyup "${!i}"
        sleep 0.05
    done
}

click_at() {
    xdotool mousemove --window "$OUTPUT_WINDOW" "$1" "$2"
    sleep 0.2
    xdotool click 1
}

# drag FROM_X FROM_Y TO_X TO_Y: holds the button down at one place and lets it go at the other,
# moving there in steps as a hand would.
drag() {
    local step
    xdotool mousemove --window "$OUTPUT_WINDOW" "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --window "$OUTPUT_WINDOW" $(($1 + ($3 - $1) * step / 10)) \
            $(($2 + ($4 - $2) * step / 10))
        sleep 0.03
    done
    sleep 0.2
    xdotool mouseup 1
}

# shortcut X Y WHAT KEYS COMMAND...: clicks at X, Y to make the window weston's active one, presses
# KEYS (blank-separated), and waits until COMMAND shows their effect. Under load weston at times
# leaves the window inactive after it changed state (its title bar drawn grey), and keys typed then
# reach no window, so a shortcut that changed nothing is typed again, up to three times; one that
# took effect late would have shown before the next try.
shortcut() {
    local x=$1 y=$2 what=$3 keys=$4
    shift 4
    for _ in 1 2 3; do
        click_at "$x" "$y"
        sleep 0.5
        # shellcheck disable=SC2086 # the keys of the shortcut, one word each
        press $keys
        if until_shown $((STATE_TIMEOUT_MS / 3)) "$what" "$@"; then
            return 0
        fi
    done
    fail "$((STATE_TIMEOUT_MS / 1000)) s after $what the screen did not show it (kept in $(keep_shot "$SCREEN_SHOT"))"
}

# shortcut_ends_app X Y WHAT KEYS: as shortcut, for keys that end the program; sets APP_STATUS.
shortcut_ends_app() {
    local x=$1 y=$2 what=$3 keys=$4 deadline
    for _ in 1 2 3; do
        click_at "$x" "$y"
        sleep 0.5
        # shellcheck disable=SC2086 # the keys of the shortcut, one word each
        press $keys
        deadline=$(($(now_ms) + STATE_TIMEOUT_MS / 3))
        while app_runs && [ "$(now_ms)" -lt "$deadline" ]; do
            sleep 0.05
        done
        app_runs || break
    done
    wait_for_exit "$what"
}
