#!/usr/bin/env bash
# Checks that a program links no code of the other side of the picture boundary: no function or
# object that one of the given libraries defines is defined in the program too.
# Usage: check-sides.sh PROGRAM LIBRARY...
set -euo pipefail

fail() { echo "check-sides: $*" >&2; exit 1; }
[ $# -ge 2 ] || fail "usage: $0 PROGRAM LIBRARY..."

program=$1
shift

# The strong definitions of a file, by their mangled names: code, data and constants. Inline
# functions and template instances (weak) are compiled into whoever uses them.
defined() { nm --defined-only --extern-only "$1" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ { print $3 }'; }

in_program=$(defined "$program" | sort -u)
[ -n "$in_program" ] || fail "$program defines no symbol: is it stripped?"

status=0
for library in "$@"; do
    others=$(defined "$library" | sort -u)
    [ -n "$others" ] || fail "$library defines no symbol"
    shared=$(comm -12 <(echo "$in_program") <(echo "$others"))
    if [ -n "$shared" ]; then
        echo "$(basename "$program") links code of $(basename "$library"):" >&2
        echo "$shared" | c++filt | sed 's/^/  /' >&2
        status=1
    fi
done
exit $status
