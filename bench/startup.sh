#!/usr/bin/env bash
# Start-up benchmark, as a desktop starts a program: on a private X server with a private session
# bus running, the time from exec to the first mapped window and to that window's first drawn
# frame, and the peak resident memory by then (orvik-bench-startwait). Orvik runs beside a bare Qt
# window, a bare window with one label (the floor of any window with text), a plain window of the
# same controls and, when it is installed, xcalc, the reference peer; each round starts each of
# them once, so that the load of the machine falls on all alike.
# BUILD_DIR picks the build tree (default: build); RUNS the measured rounds (default 15), WARMUPS
# the unmeasured rounds before them (default 2). EXTRA_PROGRAMS="NAME=BINARY ..." adds programs to
# every round, each compared round by round with orvik: the way to weigh one change alone.
# RESULTS_FILE=PATH keeps the raw figures there, one line a start: ROUND NAME MAP_MS FRAME_MS KIB.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tests/x11/lib.sh"

build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-15}"
warmups="${WARMUPS:-2}"
startwait="$build/bin/orvik-bench-startwait"
# The bare window comes first: the ratios are taken to it.
names=("bare window" "one label" "plain window" "orvik")
programs=("$build/bin/orvik-bench-bare-window" "$build/bin/orvik-bench-label-window"
    "$build/bin/orvik-bench-plain-window" "$build/bin/orvik")
if command -v xcalc >/dev/null 2>&1; then
    names+=(xcalc)
    programs+=("$(command -v xcalc)")
else
    echo "startup: xcalc is not installed (x11-apps), so the reference peer is left out" >&2
fi
for extra in ${EXTRA_PROGRAMS:-}; do
    [[ "$extra" == ?*=?* ]] || fail "EXTRA_PROGRAMS takes NAME=BINARY words, not '$extra'"
    names+=("${extra%%=*}")
    programs+=("${extra#*=}")
done

[[ "$runs" =~ ^[1-9][0-9]*$ && "$warmups" =~ ^[0-9]+$ ]] ||
    fail "RUNS must be a positive number and WARMUPS a number (RUNS='$runs' WARMUPS='$warmups')"
for binary in "$startwait" "${programs[@]}"; do
    [ -x "$binary" ] || fail "$binary is missing: build first (make build)"
done

start_x_server
start_session_bus
log="$X11_TMP/programs.log"
results="$X11_TMP/results"
: >"$results"

# Prints "MAP_MS FRAME_MS VMHWM_KIB" for one start of the program.
measure() {
    local line
    if ! line=$("${QT_APP_ENV[@]}" XDG_RUNTIME_DIR="$X11_TMP" "$startwait" "$1" </dev/null \
        2>>"$log"); then
        cat "$log" >&2
        fail "could not measure the start of $1"
    fi
    local figures
    figures=$(sed -n 's/^map_ms=\([0-9.]*\) frame_ms=\([0-9.]*\) vmhwm_kib=\([0-9]*\)$/\1 \2 \3/p' \
        <<<"$line")
    [ -n "$figures" ] || fail "unexpected output from $startwait: '$line'"
    echo "$figures"
}

# The share of the machine's processor time left idle during the rounds: other work on the machine
# slows every program, and the less idle, the noisier the figures.
cpu_times() { awk '/^cpu / { print $5 + $6, $2 + $3 + $4 + $5 + $6 + $7 + $8 + $9 }' /proc/stat; }
read -r idle_before total_before < <(cpu_times)

# Each round starts one program later than the one before, so that no program always follows the
# same one: a start is slowed by what the one before left to clean up.
for ((round = 0; round < warmups + runs; round++)); do
    for ((turn = 0; turn < ${#programs[@]}; turn++)); do
        i=$(((round + turn) % ${#programs[@]}))
        figures=$(measure "${programs[$i]}")
        if ((round >= warmups)); then
            echo "$round $i $figures" >>"$results"
        fi
    done
done

read -r idle_after total_after < <(cpu_times)
if [ -n "${RESULTS_FILE:-}" ]; then
    while read -r round i figures; do
        echo "$round ${names[$i]// /_} $figures"
    done <"$results" >"$RESULTS_FILE"
fi

# The figures use a decimal point whatever the user's locale.
export LC_ALL=C
echo "startup: $runs rounds after $warmups warm-ups, each program once a round, under a session bus"
awk -v i="$((idle_after - idle_before))" -v t="$((total_after - total_before))" \
    'BEGIN { printf "  (the machine was %.0f%% idle meanwhile)\n", (t > 0 ? 100 * i / t : 0) }'
awk -v names="$(IFS='|'; echo "${names[*]}")" '
    function sort(v, n,    i, j, t) {
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    }
    function median(v, n) { sort(v, n); return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
    # Copies column c of program p, one value a round, into out; returns the count.
    function column(p, c, out,    r, n) {
        n = 0
        for (r = first; r <= last; r++) if ((r, p, c) in value) out[++n] = value[r, p, c]
        return n
    }
    # The median, minimum and maximum of the per-round ratio (or difference) of column c of a to b.
    function paired(a, b, c, difference,    r, n, v) {
        n = 0
        for (r = first; r <= last; r++)
            if ((r, a, c) in value && (r, b, c) in value)
                v[++n] = difference ? value[r, a, c] - value[r, b, c] : value[r, a, c] / value[r, b, c]
        m = median(v, n); lo = v[1]; hi = v[n]
    }
    { value[$1, $2, 1] = $3; value[$1, $2, 2] = $4; value[$1, $2, 3] = $5 / 1024
      if (NR == 1 || $1 < first) first = $1; if ($1 > last) last = $1 }
    END {
        count = split(names, name, "|")
        printf "  %-20s %8s %15s %9s %15s %9s\n", "", "map ms", "(min - max)", "frame ms", "(min - max)", "peak MiB"
        for (p = 0; p < count; p++) {
            for (c = 1; c <= 3; c++) {
                delete v; n = column(p, c, v); med[p, c] = median(v, n); low[p, c] = v[1]; high[p, c] = v[n]
            }
            printf "  %-20s %8.1f %15s %9.1f %15s %9.1f\n", name[p + 1], med[p, 1],
                sprintf("(%.1f - %.1f)", low[p, 1], high[p, 1]), med[p, 2],
                sprintf("(%.1f - %.1f)", low[p, 2], high[p, 2]), med[p, 3]
            index_of[name[p + 1]] = p
        }
        o = index_of["orvik"]
        print "  medians against the bare window (map, frame, peak memory):"
        for (p = 1; p < count; p++)
            printf "  %-20s %8.2f %15s %9.2f %15s %9.2f\n", name[p + 1] " / bare", med[p, 1] / med[0, 1], "",
                med[p, 2] / med[0, 2], "", med[p, 3] / med[0, 3]
        print "  per-round figures, median (min - max):"
        paired(o, 0, 1, 0); printf "  %-27s %5.2f (%.2f - %.2f)\n", "orvik / bare, map", m, lo, hi
        paired(o, 0, 2, 0); printf "  %-27s %5.2f (%.2f - %.2f)\n", "orvik / bare, frame", m, lo, hi
        paired(o, 0, 3, 0); printf "  %-27s %5.2f (%.2f - %.2f)\n", "orvik / bare, memory", m, lo, hi
        if ("xcalc" in index_of) {
            x = index_of["xcalc"]
            paired(o, x, 1, 0); printf "  %-27s %5.2f (%.2f - %.2f)\n", "orvik / xcalc, map", m, lo, hi
            paired(o, x, 2, 0); printf "  %-27s %5.2f (%.2f - %.2f)\n", "orvik / xcalc, frame", m, lo, hi
        }
        for (p = 0; p < count; p++) {
            if (name[p + 1] !~ /^(bare window|one label|plain window|orvik|xcalc)$/) {
                paired(p, o, 1, 0); printf "  %-27s %5.2f (%.2f - %.2f)\n", name[p + 1] " / orvik, map", m, lo, hi
                paired(p, o, 2, 0); printf "  %-27s %5.2f (%.2f - %.2f)\n", name[p + 1] " / orvik, frame", m, lo, hi
            }
        }
        l = index_of["one label"]
        paired(o, l, 1, 1); printf "  %-27s %+5.1f ms (%+.1f - %+.1f)\n", "orvik - one label, map", m, lo, hi
        paired(o, l, 2, 1); printf "  %-27s %+5.1f ms (%+.1f - %+.1f)\n", "orvik - one label, frame", m, lo, hi
    }' "$results"
