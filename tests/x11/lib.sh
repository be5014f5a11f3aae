# Helpers for scripts that drive a program on an X server of their own: the server, the program
# and its windows. Source this file from a bash script that runs with set -euo pipefail. The
# helpers that wait for the program set global variables instead of printing, because a command
# substitution would run them in a subshell, which cannot wait for the program.

X11_SCREEN="1280x1024x24"
X11_SERVER_TIMEOUT_MS=10000
X11_WINDOW_TIMEOUT_MS=20000
X11_EXIT_TIMEOUT_MS=5000

APP_PID=""    # the running program, set by start_app
APP_STATUS="" # its exit status, set once it has ended
WINDOW=""     # the window found by the last wait_for_window
APP_LOG=""
X11_TMP=""
X11_SERVER_PID=""
WM_PID="" # the window manager, set by start_window_manager
SESSION_BUS_PID=""

# The command prefix that runs a Qt program on the X server: the user's own Qt settings (another
# platform, a scale factor, a style) must not change what is tested or measured.
QT_APP_ENV=(env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR
    -u QT_ENABLE_HIGHDPI_SCALING -u QT_FONT_DPI -u QT_STYLE_OVERRIDE QT_QPA_PLATFORM=xcb)

# Nor does the user's session bus: a program gets the bus its script starts (start_session_bus),
# or one it names itself, or none. Left without an address, libdbus would try to start a bus on
# the test's X server through dbus-launch when Qt's accessibility bridge asks for one, so whether
# that tool is installed would change the test; where it is missing, libdbus also leaks the
# buffer it read the failure into, which fails every sanitizer run.
unset DBUS_SESSION_BUS_ADDRESS

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$APP_LOG" ] && [ -s "$APP_LOG" ]; then
        echo "--- output of the program ---" >&2
        cat "$APP_LOG" >&2
        echo "---" >&2
    fi
    # Xvfb reports every busy display number it skipped; only the rest can explain a failure.
    if [ -n "$X11_TMP" ] && grep -qv '^_XSERVTrans' "$X11_TMP/xvfb.log" 2>/dev/null; then
        echo "--- output of the X server ---" >&2
        grep -v '^_XSERVTrans' "$X11_TMP/xvfb.log" >&2
        echo "---" >&2
    fi
    exit 1
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 ||
            fail "'$tool' is not installed (packages.txt lists the packages: make deps)"
    done
}

now_ms() {
    local micros=${EPOCHREALTIME/[.,]/}
    echo $((micros / 1000))
}

# cleanup: ends the program and the X server and removes X11_TMP; runs when the script exits.
cleanup() {
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
        kill -TERM "$APP_PID" 2>/dev/null || true
        for _ in $(seq 20); do
            kill -0 "$APP_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
    fi
    APP_PID=""
    if [ -n "$SESSION_BUS_PID" ]; then
        kill -TERM "$SESSION_BUS_PID" 2>/dev/null || true
        wait "$SESSION_BUS_PID" 2>/dev/null || true
        SESSION_BUS_PID=""
    fi
    if [ -n "$X11_SERVER_PID" ]; then
        kill -TERM "$X11_SERVER_PID" 2>/dev/null || true
        wait "$X11_SERVER_PID" 2>/dev/null || true
        X11_SERVER_PID=""
    fi
    if [ -n "$X11_TMP" ]; then
        rm -rf "$X11_TMP"
        X11_TMP=""
    fi
}

# keep_shot FILE: copies a screenshot that a failure names out of X11_TMP, which cleanup removes,
# into the current folder (under ctest, the test's folder of the build), and prints where it went.
keep_shot() {
    local kept
    kept=$PWD/failed-$(basename "$0" .sh)-$$-$(basename "$1")
    if cp "$1" "$kept" 2>/dev/null; then
        echo "$kept"
    else
        echo "nowhere: $1 could not be copied to $kept"
    fi
}

# x11_tmp_dir: makes X11_TMP, a directory that cleanup removes when the script exits.
x11_tmp_dir() {
    if [ -z "$X11_TMP" ]; then
        X11_TMP=$(mktemp -d)
        trap cleanup EXIT
    fi
}

# start_x_server: starts an Xvfb of the script's own and points DISPLAY at it, even when a display
# is set, so that the test neither depends on nor disturbs the user's desktop. The server picks a
# free display number itself (-displayfd), which, unlike xvfb-run -a, stays safe when several
# tests start at once; -noreset because a server that resets when its last client leaves can
# refuse a client that connects at that moment, which happens when many servers start together.
start_x_server() {
    need_tools Xvfb xauth mcookie
    x11_tmp_dir
    local auth="$X11_TMP/Xauthority" number="$X11_TMP/display"
    # A wildcard MIT-MAGIC-COOKIE-1 entry (family ffff, no display number): the number is not known
    # yet.
    : >"$auth"
    : >"$number"
    echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $(mcookie)" |
        xauth -q -f "$auth" nmerge -
    Xvfb -displayfd 3 -screen 0 "$X11_SCREEN" -nolisten tcp -noreset -auth "$auth" \
        3>"$number" </dev/null >"$X11_TMP/xvfb.log" 2>&1 &
    X11_SERVER_PID=$!
    local deadline=$(($(now_ms) + X11_SERVER_TIMEOUT_MS))
    until grep -qx '[0-9][0-9]*' "$number"; do
        if ! kill -0 "$X11_SERVER_PID" 2>/dev/null || [ "$(now_ms)" -ge "$deadline" ]; then
            fail "the X server (Xvfb) did not start"
        fi
        sleep 0.02
    done
    DISPLAY=":$(cat "$number")"
    export DISPLAY XAUTHORITY="$auth"
}

# start_window_manager: starts openbox on the X server, for tests that need one (a close box is
# the window manager's: only a running one takes `wmctrl -c`), and stops it when the script exits.
start_window_manager() {
    need_tools openbox wmctrl
    openbox --sm-disable >"$X11_TMP/openbox.log" 2>&1 &
    WM_PID=$!
    trap 'kill "$WM_PID" 2>/dev/null || true; wait "$WM_PID" 2>/dev/null || true; cleanup' EXIT
    local deadline=$(($(now_ms) + X11_WINDOW_TIMEOUT_MS))
    until wmctrl -m >/dev/null 2>&1; do
        kill -0 "$WM_PID" 2>/dev/null || fail "the window manager openbox did not start"
        [ "$(now_ms)" -lt "$deadline" ] || fail "the window manager openbox did not come up"
        sleep 0.1
    done
}

# start_session_bus: starts a session bus of the script's own, as a desktop runs one, and points
# DBUS_SESSION_BUS_ADDRESS at it; cleanup ends it by its process id.
start_session_bus() {
    need_tools dbus-daemon
    x11_tmp_dir
    local address="$X11_TMP/bus-address"
    : >"$address"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address" </dev/null \
        >"$X11_TMP/bus.log" 2>&1 &
    SESSION_BUS_PID=$!
    local deadline=$(($(now_ms) + X11_SERVER_TIMEOUT_MS))
    until grep -q . "$address"; do
        if ! kill -0 "$SESSION_BUS_PID" 2>/dev/null || [ "$(now_ms)" -ge "$deadline" ]; then
            fail "the session bus (dbus-daemon) did not start: $(cat "$X11_TMP/bus.log")"
        fi
        sleep 0.02
    done
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address")
    export DBUS_SESSION_BUS_ADDRESS
}

# start_app BINARY [ARGS...]: starts the program in the background.
start_app() {
    local binary=$1
    shift
    [ -x "$binary" ] || fail "program '$binary' does not exist or is not executable"
    need_tools xdotool xwininfo xprop
    x11_tmp_dir
    APP_LOG="$X11_TMP/app.log"
    "${QT_APP_ENV[@]}" XDG_RUNTIME_DIR="$X11_TMP" \
        DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=$X11_TMP/no-session-bus}" \
        "$binary" "$@" </dev/null >"$APP_LOG" 2>&1 &
    APP_PID=$!
    APP_STATUS=""
}

# Call only once the program has ended (kill -0 fails).
reap_app() {
    APP_STATUS=0
    wait "$APP_PID" || APP_STATUS=$?
    APP_PID=""
}

# wait_for_window [TITLE_REGEX]: sets WINDOW to a mapped window of the program, whose title
# matches TITLE_REGEX when given.
wait_for_window() {
    local title=${1:-}
    local what="its window"
    local criteria=(--all --onlyvisible --pid "$APP_PID")
    if [ -n "$title" ]; then
        criteria+=(--name "$title")
        what="a window titled /$title/"
    fi
    local deadline=$(($(now_ms) + X11_WINDOW_TIMEOUT_MS))
    local ids
    WINDOW=""
    while [ "$(now_ms)" -lt "$deadline" ]; do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            reap_app
            fail "the program ended with status $APP_STATUS before showing $what"
        fi
        if ids=$(xdotool search "${criteria[@]}" 2>/dev/null) && [ -n "$ids" ]; then
            WINDOW=$(head -n 1 <<<"$ids")
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not show $what within $((X11_WINDOW_TIMEOUT_MS / 1000)) s"
}

window_title() {
    xdotool getwindowname "$1"
}

# window_size WINDOW: prints "WIDTH HEIGHT" of the window itself, without any frame.
window_size() {
    xwininfo -id "$1" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }'
}

# size_hint WINDOW minimum|maximum: prints "WIDTH HEIGHT" from WM_NORMAL_HINTS, or nothing.
size_hint() {
    xprop -id "$1" WM_NORMAL_HINTS |
        sed -n "s/.*program specified $2 size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p"
}

# press_keys WINDOW KEY...: focuses the window and types the keys (xdotool names, e.g. ctrl+x);
# without a window manager nobody else gives the window the input focus.
press_keys() {
    local window=$1
    shift
    timeout 5 xdotool windowfocus --sync "$window" ||
        fail "window $window did not receive the input focus"
    xdotool key --clearmodifiers "$@" || fail "could not type the keys $*"
}

# wait_for_exit [WHAT]: sets APP_STATUS once the program has ended; fails if it still runs
# X11_EXIT_TIMEOUT_MS after WHAT (which the caller just did).
wait_for_exit() {
    local what=${1:-now}
    local deadline=$(($(now_ms) + X11_EXIT_TIMEOUT_MS))
    while kill -0 "$APP_PID" 2>/dev/null; do
        [ "$(now_ms)" -lt "$deadline" ] ||
            fail "the program still runs $((X11_EXIT_TIMEOUT_MS / 1000)) s after $what"
        sleep 0.05
    done
    reap_app
}
