#!/usr/bin/env bash
# Builds the Debian package twice, each from a fresh clone of the last commit, in folders of
# different names and depths, under different umasks and time zones and with different file times,
# and fails unless the two packages are byte-identical.
# Usage: scripts/reproducible-package.sh (JOBS=n as for make)
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build_in DIR UMASK TZ TOUCH: clones the commit into DIR, dates every file TOUCH (as touch -d
# reads it) and runs `make package` there.
build_in() {
    (
        umask "$2"
        mkdir -p "$(dirname "$1")"
        git clone -q --no-checkout . "$1"
        cd "$1"
        git -c advice.detachedHead=false checkout -q "$commit"
        find . -path ./.git -prune -o -exec touch -h -d "$4" {} +
        TZ=$3 make --no-print-directory package PRESET=default >/dev/null
    )
}

started=$SECONDS
build_in "$work/a/orvik" 022 UTC "2001-02-03 04:05:06"
build_in "$work/another/folder/orvik-copy" 077 Pacific/Kiritimati now
first=$(echo "$work"/a/orvik/build/orvik_*.deb)
second=$(echo "$work"/another/folder/orvik-copy/build/orvik_*.deb)
if ! cmp "$first" "$second"; then
    echo "FAIL: two builds of $commit give different packages; their members:" >&2
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") >&2 || true
    for member in usr/bin/orvik usr/libexec/orvik/orvik-picture-decoder; do
        mkdir -p "$work/x1" "$work/x2"
        dpkg-deb -x "$first" "$work/x1"
        dpkg-deb -x "$second" "$work/x2"
        cmp -s "$work/x1/$member" "$work/x2/$member" || echo "  $member differs" >&2
    done
    exit 1
fi
echo "PASS: two builds of $commit give the same $(basename "$first")," \
    "$(stat -c %s "$first") bytes ($((SECONDS - started)) s)"
