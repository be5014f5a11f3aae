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

# start_weston headless|x11: starts weston and exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY for it.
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
    weston "${backend[@]}" --config="$X11_TMP/weston.ini" --socket="$WAYLAND_DISPLAY" \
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
