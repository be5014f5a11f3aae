# shellcheck shell=bash
# Helpers for scripts that run a Qt program natively on a Wayland compositor of their own: a
# headless weston on a private XDG_RUNTIME_DIR, so that the test neither needs nor disturbs the
# user's session. Source after tests/x11/lib.sh, which gives fail, need_tools and now_ms.

WESTON_TIMEOUT_MS=10000
# A skipped test, as ctest's SKIP_RETURN_CODE names it.
SKIP_STATUS=77

WESTON_PID=""
WAYLAND_TMP=""

# The command prefix that runs a Qt program natively on the compositor, with none of the user's
# own Qt settings.
QT_WAYLAND_ENV=(env -u DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS
    -u QT_AUTO_SCREEN_SCALE_FACTOR -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI -u QT_STYLE_OVERRIDE
    -u QT_WAYLAND_DISABLE_WINDOWDECORATION -u QT_WAYLAND_DECORATION -u QT_WAYLAND_SHELL_INTEGRATION
    QT_QPA_PLATFORM=wayland)

stop_weston() {
    if [ -n "$WESTON_PID" ]; then
        kill -TERM "$WESTON_PID" 2>/dev/null || true
        wait "$WESTON_PID" 2>/dev/null || true
        WESTON_PID=""
    fi
    if [ -n "$WAYLAND_TMP" ]; then
        rm -rf "$WAYLAND_TMP"
        WAYLAND_TMP=""
    fi
}

# start_weston: starts weston's headless backend with its desktop shell and exports
# XDG_RUNTIME_DIR and WAYLAND_DISPLAY for it. Where weston is installed but cannot start, the
# script ends as skipped, with weston's own words.
start_weston() {
    need_tools weston
    WAYLAND_TMP=$(mktemp -d)
    trap stop_weston EXIT
    # The runtime directory must belong to the user alone, or weston and Qt refuse it.
    chmod 700 "$WAYLAND_TMP"
    export XDG_RUNTIME_DIR=$WAYLAND_TMP WAYLAND_DISPLAY=wayland-test
    local log=$WAYLAND_TMP/weston.log
    weston --backend=headless-backend.so --no-config --socket="$WAYLAND_DISPLAY" \
        --width=1024 --height=768 --idle-time=0 </dev/null >"$log" 2>&1 &
    WESTON_PID=$!
    local deadline=$(($(now_ms) + WESTON_TIMEOUT_MS))
    # The shell's panel is the last thing the desktop shell sets up: a client started before it
    # may be placed and configured while the output's work area still changes.
    until [ -S "$WAYLAND_TMP/$WAYLAND_DISPLAY" ] && grep -q 'launching.*weston-desktop-shell' "$log"; do
        if ! kill -0 "$WESTON_PID" 2>/dev/null || [ "$(now_ms)" -ge "$deadline" ]; then
            echo "SKIP: weston did not start here, so nothing could be tested on Wayland:" >&2
            cat "$log" >&2
            exit "$SKIP_STATUS"
        fi
        sleep 0.05
    done
}

# weston_log: prints what the compositor wrote, for a failure's report.
weston_log() {
    if [ -n "$WAYLAND_TMP" ] && [ -s "$WAYLAND_TMP/weston.log" ]; then
        echo "--- output of weston ---" >&2
        cat "$WAYLAND_TMP/weston.log" >&2
        echo "---" >&2
    fi
}
