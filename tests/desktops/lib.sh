# shellcheck shell=bash
# The desktops people run, each started by the script on its own X server, with its own runtime
# folder and session bus: mutter, KWin and sway as Wayland compositors, nested in a window of the
# X server so that pointer, keyboard and screen are reached the same way on all of them, and
# mutter and KWin as X11 window managers. Source after tests/x11/lib.sh and tests/wayland/lib.sh,
# whose screen and input helpers run on DESKTOP_SCREEN here.

DESKTOP_TIMEOUT_MS=20000
DESKTOP_PID=""
DESKTOP_LOG=""
DESKTOP_PLATFORM="" # wayland or x11
DESKTOP_NAME=""     # mutter, kwin or sway
DESKTOP_RUNTIME=""  # sway's runtime folder, which the user that runs it owns
SWAYSOCK=""
EMPTY_SHOT="" # the screen before the program started, with the pointer where read_screen puts it

# The user that runs sway when the script runs as root, which sway refuses.
SWAY_UID=65534
SWAY_GID=65534

stop_desktop() {
    if [ -n "$DESKTOP_PID" ]; then
        kill -TERM "$DESKTOP_PID" 2>/dev/null || true
        wait "$DESKTOP_PID" 2>/dev/null || true
        DESKTOP_PID=""
    fi
}

desktop_log() {
    if [ -n "$DESKTOP_LOG" ] && [ -s "$DESKTOP_LOG" ]; then
        echo "--- output of $DESKTOP_NAME ---" >&2
        tail -n 40 "$DESKTOP_LOG" >&2
        echo "---" >&2
    fi
}

skip() {
    echo "SKIP: $*" >&2
    exit "$SKIP_STATUS"
}

# desktop_binary NAME: the program that runs the desktop, or a skip where it is not installed.
desktop_binary() {
    local binary
    case $DESKTOP_PLATFORM/$DESKTOP_NAME in
    wayland/mutter | x11/mutter) binary=mutter ;;
    wayland/kwin) binary=kwin_wayland ;;
    x11/kwin) binary=kwin_x11 ;;
    wayland/sway) binary=sway ;;
    *) fail "unknown desktop '$DESKTOP_NAME' on '$DESKTOP_PLATFORM'" ;;
    esac
    command -v "$binary" >/dev/null 2>&1 || skip "$binary is not installed (packages.txt lists it: make deps)"
    echo "$binary"
}

# wait_until WHAT COMMAND...: polls COMMAND while the desktop runs; where it never comes up the
# script ends as skipped, with the desktop's own words, as where weston cannot start.
wait_until() {
    local what=$1 deadline=$(($(now_ms) + DESKTOP_TIMEOUT_MS))
    shift
    until "$@"; do
        if ! kill -0 "$DESKTOP_PID" 2>/dev/null || [ "$(now_ms)" -ge "$deadline" ]; then
            desktop_log
            skip "$DESKTOP_NAME did not start here ($what)"
        fi
        sleep 0.05
    done
}

# nested_window [NAME]: sets OUTPUT_WINDOW to the window the compositor draws its output in, by
# its name, or as the one window on screen (sway's output window has no name on Xvfb).
nested_window() {
    local id
    OUTPUT_WINDOW=""
    for id in $(xwininfo -root -children | awk -v name="${1:-}" '$1 ~ /^0x/ && index($0, name) { print $1 }'); do
        if xwininfo -id "$id" | grep -q 'IsViewable'; then
            OUTPUT_WINDOW=$id
            return 0
        fi
    done
    return 1
}

# start_desktop wayland|x11 mutter|kwin|sway: starts the X server and the desktop on it, and sets
# what the screen helpers read: OUTPUT_WINDOW, OUTPUT_WIDTH and OUTPUT_HEIGHT. On Wayland it also
# exports WAYLAND_DISPLAY, as a path, for the program.
start_desktop() {
    DESKTOP_PLATFORM=$1 DESKTOP_NAME=$2
    local binary
    binary=$(desktop_binary)
    need_tools xwd import convert md5sum xwininfo
    start_x_server
    trap 'stop_desktop; cleanup' EXIT
    # Only the schemas' defaults, never the user's dconf, for mutter's settings.
    export GSETTINGS_BACKEND=memory XDG_CONFIG_HOME=$X11_TMP/config
    mkdir -p "$XDG_CONFIG_HOME"
    DESKTOP_LOG=$X11_TMP/desktop.log
    local runtime=$X11_TMP/desktop socket=wayland-desktop
    if [ "$binary" = sway ]; then
        # Its own folder, which another user may reach, unlike the program's X11_TMP.
        DESKTOP_RUNTIME=$(mktemp -d)
        runtime=$DESKTOP_RUNTIME
        trap 'stop_desktop; rm -rf "$DESKTOP_RUNTIME"; cleanup' EXIT
    else
        mkdir -m 700 "$runtime"
    fi
    [ "$binary" = sway ] || start_session_bus
    case $DESKTOP_PLATFORM/$DESKTOP_NAME in
    wayland/mutter)
        MUTTER_DEBUG_DUMMY_MODE_SPECS=800x600 XDG_RUNTIME_DIR=$runtime \
            mutter --nested --wayland --no-x11 --wayland-display="$socket" </dev/null >"$DESKTOP_LOG" 2>&1 &
        ;;
    wayland/kwin)
        # kwin_wayland carries a file capability, which root in a container may not take: a copy
        # carries none.
        cp "$(command -v kwin_wayland)" "$X11_TMP/kwin_wayland"
        XDG_RUNTIME_DIR=$runtime "$X11_TMP/kwin_wayland" --x11-display "$DISPLAY" --width 800 --height 600 \
            --socket "$socket" --no-lockscreen </dev/null >"$DESKTOP_LOG" 2>&1 &
        ;;
    wayland/sway)
        start_sway "$runtime"
        ;;
    x11/mutter)
        mutter --x11 --replace --sm-disable </dev/null >"$DESKTOP_LOG" 2>&1 &
        ;;
    x11/kwin)
        kwin_x11 --replace </dev/null >"$DESKTOP_LOG" 2>&1 &
        ;;
    esac
    [ -n "$DESKTOP_PID" ] || DESKTOP_PID=$!
    if [ "$DESKTOP_PLATFORM" = wayland ]; then
        [ "$binary" != sway ] || socket=wayland-1
        wait_until "no Wayland socket" test -S "$runtime/$socket"
        export WAYLAND_DISPLAY=$runtime/$socket
        case $DESKTOP_NAME in
        mutter) wait_until "no output window" nested_window '"mutter"' ;;
        kwin) wait_until "no output window" nested_window '"KDE Wayland Compositor' ;;
        sway) wait_until "no output window" nested_window ;;
        esac
        # The nested compositor follows the X pointer once it has entered its window.
        xdotool mousemove --window "$OUTPUT_WINDOW" 10 10
    else
        need_tools wmctrl
        wait_until "no window manager on the X server" eval "wmctrl -m >/dev/null 2>&1"
        OUTPUT_WINDOW=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    fi
    read -r OUTPUT_WIDTH OUTPUT_HEIGHT < <(window_size "$OUTPUT_WINDOW")
    SCREEN_SHOT=$X11_TMP/shot.xwd
    EMPTY_SHOT=$X11_TMP/empty.xwd
    # A desktop fading in its background would make the first screen differ from the later ones.
    # shellcheck disable=SC2034 # screen_settled's, by name
    local previous=""
    wait_until "its screen never settled" screen_settled previous
    cp "$SCREEN_SHOT" "$EMPTY_SHOT"
}

# screen_settled VARIABLE: reads the screen; true once it is the one VARIABLE holds from before.
screen_settled() {
    local -n before=$1
    read_screen
    local now
    now=$(md5sum <"$SCREEN_SHOT")
    [ "$now" = "$before" ] && return 0
    before=$now
    sleep 0.3
    return 1
}

# start_sway RUNTIME: sway as an ordinary user (itself, or SWAY_UID when the script is root), with
# a black background, no XWayland and nothing of the user's configuration. The program and the
# script reach its sockets as root or as the same user.
start_sway() {
    local runtime=$1 config=$1/config
    printf '%s\n' 'output * bg #000000 solid_color' 'xwayland disable' 'focus_follows_mouse no' \
        'floating_modifier Mod4 normal' >"$config"
    local run_as=()
    cp "$XAUTHORITY" "$runtime/Xauthority"
    if [ "$(id -u)" -eq 0 ]; then
        need_tools setpriv
        chown -R "$SWAY_UID:$SWAY_GID" "$runtime"
        run_as=(setpriv --reuid="$SWAY_UID" --regid="$SWAY_GID" --clear-groups)
    fi
    "${run_as[@]}" env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" \
        XAUTHORITY="$runtime/Xauthority" WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway --config "$config" </dev/null >"$DESKTOP_LOG" 2>&1 &
    DESKTOP_PID=$!
    wait_until "no IPC socket" sway_socket "$runtime"
}

sway_socket() {
    SWAYSOCK=$(find "$1" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
    [ -n "$SWAYSOCK" ]
}

# sway_msg ARGS...: swaymsg on the script's sway.
sway_msg() {
    swaymsg --socket "$SWAYSOCK" "$@"
}

# changed_box: "WIDTH HEIGHT LEFT TOP" of what differs from the screen before the program started;
# mutter redraws its background with another dither each time.
changed_box() {
    convert "$EMPTY_SHOT" "$SCREEN_SHOT" -compose difference -composite -threshold 8% \
        -trim -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d +
}

# stays_for MS WHAT COMMAND...: reads the screen for MS milliseconds after WHAT; COMMAND must hold
# on every read. A change the desktop makes shows within that time, as each check waits for the
# screen to show the effect of the step before it.
stays_for() {
    local deadline=$(($(now_ms) + $1)) what=$2
    shift 2
    while :; do
        alive_after "$what"
        read_screen
        "$@" || fail "after $what the screen changed: what the program shows now stands in $(changed_box)"
        [ "$(now_ms)" -lt "$deadline" ] || return 0
        sleep 0.2
    done
}

# read_screen: as for weston, but read until two reads in a row agree: a nested mutter draws the
# pointer where it was before the last move for a frame or two, which would read as a change. xwd
# reads the screen in milliseconds where import takes seconds under mutter on X11, but it misses
# the title bar of a dialog under KWin on X11, which import reads window by window.
read_screen() {
    xdotool mousemove --window "$OUTPUT_WINDOW" $((OUTPUT_WIDTH - 1)) $((OUTPUT_HEIGHT - 1))
    local last="" now
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        if [ "$DESKTOP_PLATFORM/$DESKTOP_NAME" = x11/kwin ]; then
            import -window "$OUTPUT_WINDOW" xwd:"$SCREEN_SHOT"
        else
            xwd -silent -id "$OUTPUT_WINDOW" >"$SCREEN_SHOT"
        fi
        now=$(md5sum <"$SCREEN_SHOT")
        [ "$now" != "$last" ] || return 0
        last=$now
        sleep 0.05
    done
}

# drag_with KEY BUTTON FROM_X FROM_Y TO_X TO_Y: as drag, with BUTTON and KEY held throughout.
drag_with() {
    local step
    xdotool windowfocus --sync "$OUTPUT_WINDOW" mousemove --window "$OUTPUT_WINDOW" "$3" "$4"
    xdotool keydown "$1"
    sleep 0.2
    xdotool mousedown "$2"
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --window "$OUTPUT_WINDOW" $(($3 + ($5 - $3) * step / 10)) $(($4 + ($6 - $4) * step / 10))
        sleep 0.03
    done
    sleep 0.2
    xdotool mouseup "$2"
    xdotool keyup "$1"
}
