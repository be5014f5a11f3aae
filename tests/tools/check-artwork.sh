#!/usr/bin/env bash
# Remakes the artwork into a folder of its own and compares every file, byte for byte, with the
# one the program is built with: the committed artwork is what its generator writes.
# Usage: check-artwork.sh ORVIK_ART RESOURCES_DIR
set -euo pipefail
art=$1
resources=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$art" "$out"
status=0
for committed in "$resources"/builtin-picture.jpg "$resources"/orvik-*.png; do
    name=$(basename "$committed")
    if [ ! -f "$out/$name" ]; then
        echo "FAIL: orvik-art wrote no $name" >&2
        status=1
    elif ! cmp -s "$committed" "$out/$name"; then
        echo "FAIL: $name as orvik-art writes it differs from the committed one" >&2
        status=1
    fi
done
for written in "$out"/*; do
    [ -f "$resources/$(basename "$written")" ] ||
        { echo "FAIL: orvik-art wrote $(basename "$written"), which is not committed" >&2; status=1; }
done
[ $status -eq 0 ] && echo "the artwork is exactly what orvik-art writes"
exit $status
