#!/usr/bin/env bash
# Start-up benchmark, as a desktop starts a program: on a private X server with a private session
# bus running, the time from exec to the first mapped window and to that window's first drawn
# frame, and the peak resident memory by then (orvik-bench-startwait). Orvik runs beside a bare Qt
# window, a bare window with one label, the same label with fontconfig set up on a thread as
# Orvik's main does it (the floor Orvik is held to), a plain window of the same controls and, when
# it is installed, xcalc, the reference peer; each round starts each of them once, in a new order,
# so that the load of the machine falls on all alike. Every round starts each program twice, with
# two font sets: the two families Orvik needs (Liberation and DejaVu, through a fontconfig
# configuration of the bench's own that names only their folders) and every font the machine has,
# as a desktop has them (thousands of faces with the Noto families); start-up must not grow with
# them.
# BUILD_DIR picks the build tree (default: build); RUNS the measured rounds (default 15), WARMUPS
# the unmeasured rounds before them (default 2). EXTRA_PROGRAMS="NAME=BINARY ..." adds programs to
# every round, each compared round by round with orvik: the way to weigh one change alone.
# RESULTS_FILE=PATH keeps the raw figures there, one line a start:
# ROUND FONT_SET NAME MAP_MS FRAME_MS KIB.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tests/x11/lib.sh"

build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-15}"
warmups="${WARMUPS:-2}"
startwait="$build/bin/orvik-bench-startwait"
# The bare window comes first: the ratios are taken to it.
# "orvik again" is the same program started a second time each round: its ratio to "orvik" is
# what no change at all looks like, the noise against which any other figure is read.
names=("bare window" "one label" "threaded label" "plain window" "orvik" "orvik again")
programs=("$build/bin/orvik-bench-bare-window" "$build/bin/orvik-bench-label-window"
    "$build/bin/orvik-bench-threaded-label-window" "$build/bin/orvik-bench-plain-window"
    "$build/bin/orvik" "$build/bin/orvik")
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

need_tools fc-list
start_x_server
start_session_bus
log="$X11_TMP/programs.log"
results="$X11_TMP/results"
: >"$results"

# The two families' folders, wherever the distribution puts them, and the machine's own rules
# (aliases such as Arial for Liberation Sans, rendering settings) and font caches.
two_families="$X11_TMP/two-families.conf"
{
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    for family in "Liberation Sans" "Liberation Serif" "DejaVu Sans"; do
        env -u FONTCONFIG_FILE fc-list -f '%{file}\n' ":family=$family"
    done | sed 's|/[^/]*$||' | sort -u | sed 's|.*|  <dir>&</dir>|'
    echo '  <include ignore_missing="yes">/etc/fonts/conf.d</include>'
    echo '  <cachedir>/var/cache/fontconfig</cachedir>'
    echo '  <cachedir prefix="xdg">fontconfig</cachedir>'
    echo '</fontconfig>'
} >"$two_families"
grep -q '<dir>' "$two_families" ||
    fail "neither Liberation nor DejaVu is installed (fonts-liberation, fonts-dejavu-core)"
# Each font set as the environment a program starts in: "two" with the configuration above, "all"
# with the machine's own.
font_sets=(two all)
font_env_two=(FONTCONFIG_FILE="$two_families")
font_env_all=(-u FONTCONFIG_FILE)
faces_two=$(env "${font_env_two[@]}" fc-list | wc -l)
faces_all=$(env "${font_env_all[@]}" fc-list | wc -l)

# Prints "MAP_MS FRAME_MS VMHWM_KIB" for one start of the program $2 with the font set $1.
measure() {
    local line env_name="font_env_$1[@]"
    if ! line=$(env "${!env_name}" "${QT_APP_ENV[@]}" XDG_RUNTIME_DIR="$X11_TMP" "$startwait" \
        "$2" </dev/null 2>>"$log"); then
        cat "$log" >&2
        fail "could not measure the start of $2 ($1 font set)"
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

# Each round starts the programs in a new random order, and each start waits a moment first: a
# start goes faster or slower with the program before it (the X server and the bus are still
# cleaning up after it), which must not favour one program over the others.
# The two font sets take turns in the same random order as the programs.
starts=()
for set in "${font_sets[@]}"; do
    for i in "${!programs[@]}"; do
        starts+=("$set:$i")
    done
done
for ((round = 0; round < warmups + runs; round++)); do
    order=("${starts[@]}")
    for ((j = ${#order[@]} - 1; j > 0; j--)); do
        k=$((RANDOM % (j + 1)))
        swap=${order[j]} order[j]=${order[k]} order[k]=$swap
    done
    for start in "${order[@]}"; do
        set=${start%%:*} i=${start#*:}
        sleep 0.1
        figures=$(measure "$set" "${programs[$i]}")
        if ((round >= warmups)); then
            echo "$round $set $i $figures" >>"$results"
        fi
    done
done

read -r idle_after total_after < <(cpu_times)
if [ -n "${RESULTS_FILE:-}" ]; then
    while read -r round set i figures; do
        echo "$round $set ${names[$i]// /_} $figures"
    done <"$results" >"$RESULTS_FILE"
fi

# The figures use a decimal point whatever the user's locale.
export LC_ALL=C
echo "startup: $runs rounds after $warmups warm-ups, each program once a round with each font set," \
    "under a session bus"
awk -v i="$((idle_after - idle_before))" -v t="$((total_after - total_before))" \
    'BEGIN { printf "  (the machine was %.0f%% idle meanwhile)\n", (t > 0 ? 100 * i / t : 0) }'
# The figures of one font set, as "ROUND PROGRAM MAP_MS FRAME_MS KIB" lines.
of_set() { awk -v set="$1" '$2 == set { $2 = ""; print }' "$results"; }
summary() {
awk -v names="$(IFS='|'; echo "${names[*]}")" '
    function sort(v, n,    i, j, t) {
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    }
    # The value a fraction q of the way through the sorted v[1..n].
    function quantile(v, n, q,    k) { k = 1 + q * (n - 1); return v[int(k)] + (k - int(k)) * (v[int(k) + 1] - v[int(k)]) }
    # Sorts column c of program p, one value a round, into out; returns the count.
    function column(p, c, out,    r, n) {
        n = 0
        for (r = first; r <= last; r++) if ((r, p, c) in value) out[++n] = value[r, p, c]
        sort(out, n)
        return n
    }
    # Prints the median and quartiles of the per-round ratio (or difference, in ms) of column c of
    # program a to program b.
    function paired(label, a, b, c, difference,    r, n, v) {
        n = 0
        for (r = first; r <= last; r++)
            if ((r, a, c) in value && (r, b, c) in value)
                v[++n] = difference ? value[r, a, c] - value[r, b, c] : value[r, a, c] / value[r, b, c]
        sort(v, n)
        if (difference)
            printf "  %-31s %+6.1f ms (%+.1f to %+.1f)\n", label, quantile(v, n, 0.5), quantile(v, n, 0.25), quantile(v, n, 0.75)
        else
            printf "  %-31s %6.2f    (%.2f to %.2f)\n", label, quantile(v, n, 0.5), quantile(v, n, 0.25), quantile(v, n, 0.75)
    }
    { value[$1, $2, 1] = $3; value[$1, $2, 2] = $4; value[$1, $2, 3] = $5 / 1024
      if (NR == 1 || $1 < first) first = $1; if ($1 > last) last = $1 }
    END {
        count = split(names, name, "|")
        printf "  %-22s %8s %15s %9s %15s %9s\n", "", "map ms", "(min - max)", "frame ms", "(min - max)", "peak MiB"
        for (p = 0; p < count; p++) {
            for (c = 1; c <= 3; c++) {
                delete v; n = column(p, c, v); med[p, c] = quantile(v, n, 0.5); low[p, c] = v[1]; high[p, c] = v[n]
            }
            printf "  %-22s %8.1f %15s %9.1f %15s %9.1f\n", name[p + 1], med[p, 1],
                sprintf("(%.1f - %.1f)", low[p, 1], high[p, 1]), med[p, 2],
                sprintf("(%.1f - %.1f)", low[p, 2], high[p, 2]), med[p, 3]
            index_of[name[p + 1]] = p
        }
        print "  medians against the bare window:  map              frame               memory"
        for (p = 1; p < count; p++)
            printf "  %-22s %8.2f %15s %9.2f %15s %9.2f\n", name[p + 1] " / bare", med[p, 1] / med[0, 1], "",
                med[p, 2] / med[0, 2], "", med[p, 3] / med[0, 3]
        o = index_of["orvik"]; l = index_of["one label"]; t = index_of["threaded label"]
        print "  per-round figures, median (quartiles):"
        # The floor: a window with text that sets up its fonts as Orvik does.
        paired("orvik / threaded label, map", o, t, 1, 0)
        paired("orvik / threaded label, frame", o, t, 2, 0)
        paired("threaded / one label, map", t, l, 1, 0)
        paired("threaded / one label, frame", t, l, 2, 0)
        paired("orvik / bare, map", o, 0, 1, 0)
        paired("orvik / bare, frame", o, 0, 2, 0)
        paired("orvik / bare, memory", o, 0, 3, 0)
        if ("xcalc" in index_of) {
            paired("orvik / xcalc, map", o, index_of["xcalc"], 1, 0)
            paired("orvik / xcalc, frame", o, index_of["xcalc"], 2, 0)
        }
        paired("orvik - threaded label, map", o, t, 1, 1)
        paired("orvik - threaded label, frame", o, t, 2, 1)
        paired("orvik - one label, map", o, l, 1, 1)
        paired("orvik - one label, frame", o, l, 2, 1)
        # The same program a second time shows how far two rounds of no change apart differ.
        for (p = 0; p < count; p++) {
            if (name[p + 1] !~ /^(bare window|one label|threaded label|plain window|orvik|xcalc)$/) {
                paired(name[p + 1] " / orvik, map", p, o, 1, 0)
                paired(name[p + 1] " / orvik, frame", p, o, 2, 0)
            }
        }
    }'
}
echo "with the two families alone ($faces_two faces: Liberation and DejaVu):"
of_set two | summary
echo "with every font of the machine ($faces_all faces):"
of_set all | summary
# What the fonts add to each program's peak memory: the per-program median with every font less
# that with the two families.
echo "peak memory, the two families -> every font (medians):"
awk -v names="$(IFS='|'; echo "${names[*]}")" '
    function median(list,    v, n, i, j, t) {
        n = split(list, v, " ")
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { kib[$2, $3] = kib[$2, $3] " " $6 }
    END {
        count = split(names, name, "|")
        for (p = 0; p < count; p++) {
            two = median(kib["two", p]) / 1024; all = median(kib["all", p]) / 1024
            printf "  %-22s %6.1f -> %6.1f MiB (%+.1f)\n", name[p + 1], two, all, all - two
        }
    }' "$results"
