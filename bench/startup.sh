#!/usr/bin/env bash
# Start-up benchmark: the time from exec to the first mapped window, and the peak resident memory
# by then, of the program, of a bare Qt window and of a plain window of the same controls; runs
# them in turn on a private X server.
# BUILD_DIR picks the build tree (default: build); RUNS the measured runs of each (default 15),
# WARMUPS the unmeasured runs before them (default 2).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tests/x11/lib.sh"

build="${BUILD_DIR:-$root/build}"
runs="${RUNS:-15}"
warmups="${WARMUPS:-2}"
mapwait="$build/bin/orvik-bench-mapwait"
names=("bare window" "plain window" "orvik")
programs=("$build/bin/orvik-bench-bare-window" "$build/bin/orvik-bench-plain-window"
    "$build/bin/orvik")

[[ "$runs" =~ ^[1-9][0-9]*$ && "$warmups" =~ ^[0-9]+$ ]] ||
    fail "RUNS must be a positive number and WARMUPS a number (RUNS='$runs' WARMUPS='$warmups')"
for binary in "$mapwait" "${programs[@]}"; do
    [ -x "$binary" ] || fail "$binary is missing: build first (make build)"
done

start_x_server
log="$X11_TMP/programs.log"

# Prints "MAP_MS VMHWM_KIB" for one start of the program.
measure() {
    local line
    if ! line=$("${QT_APP_ENV[@]}" XDG_RUNTIME_DIR="$X11_TMP" "$mapwait" "$1" </dev/null \
        2>>"$log"); then
        cat "$log" >&2
        fail "could not measure the start of $1"
    fi
    local figures
    figures=$(sed -n 's/^map_ms=\([0-9.]*\) vmhwm_kib=\([0-9]*\)$/\1 \2/p' <<<"$line")
    [ -n "$figures" ] || fail "unexpected output from $mapwait: '$line'"
    echo "$figures"
}

for ((run = 0; run < warmups + runs; run++)); do
    for i in "${!programs[@]}"; do
        result=$(measure "${programs[$i]}")
        if ((run >= warmups)); then
            echo "$result" >>"$X11_TMP/results.$i"
        fi
    done
done

# summary FILE: prints "MEDIAN_MS MIN_MS MAX_MS MEDIAN_KIB" of the "MAP_MS VMHWM_KIB" lines.
summary() {
    awk '{ ms[NR] = $1; kib[NR] = $2 }
        function median(v, n,    i, j, t) {
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        END { m = median(ms, NR); print m, ms[1], ms[NR], median(kib, NR) }' "$1"
}

# The figures use a decimal point whatever the user's locale.
export LC_ALL=C
echo "startup: median of $runs runs each after $warmups warm-ups, exec to first mapped window"
printf '  %-14s %8s %17s %10s\n' "" "map ms" "(min - max)" "peak MiB"
ms=() kib=()
for i in "${!programs[@]}"; do
    read -r 'ms[i]' lo hi 'kib[i]' < <(summary "$X11_TMP/results.$i")
    printf '  %-14s %8.1f %17s %10.1f\n' "${names[$i]}" "${ms[$i]}" "($lo - $hi)" \
        "$(awk -v k="${kib[$i]}" 'BEGIN { print k / 1024 }')"
done
ratio() {
    awk -v label="$1" -v m0="${ms[$2]}" -v m1="${ms[$3]}" -v k0="${kib[$2]}" -v k1="${kib[$3]}" \
        'BEGIN { printf "  %-14s %8.2f %17s %10.2f\n", label, m1 / m0, "", k1 / k0 }'
}
ratio "orvik / bare" 0 2
ratio "orvik / plain" 1 2
