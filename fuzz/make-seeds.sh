#!/usr/bin/env bash
# Regenerates the seed corpora in fuzz/corpus/: the key sequences of the engine tests turned into
# the input form of engine_keys, a handful of display texts for read_display, small JPEG
# files of every coding the JPEG library writes for jpeg_layout (cjpeg and jpegtran, from
# libjpeg-turbo-progs), conversations of the decoder with the window for reply_reader, small
# GIF, BMP, PNG, icon and WebP files for structure_checks (written by the tests' own encoders:
# build the default preset first), and small TIFF files of each byte order, width of offsets,
# compression and layout for tiff_directory (ImageMagick's convert). Run it after the engine
# tests or the key table change, and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")/.."

keys_dir=fuzz/corpus/engine_keys
texts_dir=fuzz/corpus/read_display
jpeg_dir=fuzz/corpus/jpeg_layout
reply_dir=fuzz/corpus/reply_reader
tiff_dir=fuzz/corpus/tiff_directory
structure_dir=fuzz/corpus/structure_checks
seeds=build/bin/orvik-structure-seeds
if [[ ! -x $seeds ]]; then
    echo "$seeds is missing: build the default preset first" >&2
    exit 1
fi
rm -rf "$keys_dir" "$texts_dir" "$jpeg_dir" "$reply_dir" "$structure_dir" "$tiff_dir"
mkdir -p "$keys_dir" "$texts_dir" "$jpeg_dir" "$reply_dir" "$structure_dir" "$tiff_dir"

# The captions in key table order: a key's input byte is its index.
mapfile -t captions < <(grep -oE '^ *\{"cbo[A-Za-z0-9]*", "[^"]*"' engine/KeyTable.cpp |
    sed -E 's/.*, "(.*)"/\1/')
declare -A index
for i in "${!captions[@]}"; do
    index[${captions[$i]}]=$i
done

# Writes stdin (printf escapes) to a file named after its content, as libFuzzer names its own.
save() {
    local dir=$1 tmp
    tmp=$(mktemp)
    cat >"$tmp"
    mv "$tmp" "$dir/$(sha1sum <"$tmp" | cut -c1-40)"
}

# A sequence becomes the separator byte 0 (".") and one byte per key; a word of several digits
# stands for its digit keys, as in the tests.
sequence_bytes() {
    local word caption out='\000'
    for word in $1; do
        if [[ $word =~ ^[0-9][0-9]+$ ]]; then
            local k
            for ((k = 0; k < ${#word}; k++)); do
                out+=$(printf '\\%03o' "${index[${word:k:1}]}")
            done
            continue
        fi
        caption=$word
        [[ -v index[$caption] ]] || return 1
        out+=$(printf '\\%03o' "${index[$caption]}")
    done
    printf '%s' "$out"
}

grep -ohE '(\.keys = |runKeys\()"[^"]*"' tests/engine/*.cpp | sed -E 's/^[^"]*"(.*)"$/\1/' |
    sort -u | while IFS= read -r sequence; do
    bytes=$(sequence_bytes "$sequence") || continue
    printf "$bytes" | save "$keys_dir"
done

# Display texts, each after its separator byte: 0 ".", 1 ",", 2 U+066B.
while IFS='|' read -r separator text; do
    { printf "\\$(printf %03o "$separator")"; printf '%s' "$text"; } | save "$texts_dir"
done <<'TEXTS'
0|0
0|123
0|-12
0|0.5
0|1.5.
0|0.
1|1,5
1|1.5
2|1٫5
0|1E+16
0|-1.23456789012345E-05
0|1E+16789
0|1e-400
0|4.9E-324
0|1.7976931348623157E+308
0|0.999999999999999
0|12345678901234567890
0|Overflow
0|-Overflow5
0|Not a number.
0|Cannot Devide By Zero
0|Result is undefined
0|-.5E+3x
TEXTS

# A 40 x 24 picture of stripes, written with each coding, sampling and marker layout.
picture=$(mktemp)
trap 'rm -f "$picture"' EXIT
octal() { printf '\\%03o' "$1"; }
{
    printf 'P6\n40 24\n255\n'
    for ((y = 0; y < 24; y++)); do
        for ((x = 0; x < 40; x++)); do
            # shellcheck disable=SC2059
            printf "$(octal $((x * 6)))$(octal $((y * 10)))$(octal $(((x + y) % 8 * 30)))"
        done
    done
} >"$picture"
for options in "" "-grayscale" "-sample 1x1" "-sample 2x1" "-progressive" "-arithmetic" \
    "-arithmetic -progressive" "-restart 1" "-optimize" "-progressive -sample 1x1 -restart 2"; do
    # shellcheck disable=SC2086
    cjpeg $options "$picture" | save "$jpeg_dir"
done
cjpeg "$picture" | jpegtran -progressive -copy all | save "$jpeg_dir"

# The decoder's messages (picture/protocol/Wire.h), as printf escapes: NUMBER BYTES in
# little-endian order.
le() {
    local i out=''
    for ((i = 0; i < $2; i++)); do
        out+=$(printf '\\%03o' $((($1 >> (8 * i)) & 255)))
    done
    printf '%s' "$out"
}
# The reader's input first: the request's width and height less one, the size of the pieces
# (0: whole), whether the window asks once it has the hello.
input() { le "$1" 1; le "$2" 1; le "$3" 1; le "$4" 1; }
header() { le 0x4F52564B 4; le 4 2; le "$1" 1; le 0 1; le "$2" 4; le 0 4; }
# SECCOMP
hello() { header 1 24; le 1 1; le "$1" 1; le 1 1; le 0 1; le 4 4; }
# OUTCOME HAS_FORMAT FORMAT KIND PIXELS WIDTH HEIGHT PIXEL_BYTES AMOUNT LIMIT
reply() {
    header 3 56
    le "$1" 1; le "$2" 1; le "$3" 1; le 0 1; le "$4" 1; le "$5" 1; le 0 2
    le "$6" 4; le "$7" 4; le "$8" 4; le 0 4; le "$9" 8; le "${10}" 8
}
pixels() { for ((i = 0; i < $1; i++)); do le $((i * 37)) 1; done; }
decoded="$(reply 0 1 1 0 1 40 30 32 0 0)$(pixels 32)"
while read -r seed; do
    # shellcheck disable=SC2059
    printf "$(eval "$seed")" | save "$reply_dir"
done <<'SEEDS'
input 3 1 0 1; hello 1; printf '%s' "$decoded"
input 3 1 5 1; hello 1; printf '%s' "$decoded"
input 3 1 1 1; hello 1; reply 4 1 2 0 0 0 0 0 0 0
input 3 1 0 1; hello 1; reply 5 1 1 0 0 7000 7000 0 49000000 40000000
input 3 1 0 1; hello 1; reply 7 1 0 1 0 4000 4000 0 40000000 33554432
input 3 1 7 1; hello 1; reply 8 1 5 0 0 9000 9000 0 905969664 268435456
input 0 0 0 0; hello 0
input 3 1 0 0; hello 1; reply 4 1 2 0 0 0 0 0 0 0
input 3 1 0 1; hello 1; hello 1
SEEDS

files=$(mktemp -d)
trap 'rm -f "$picture"; rm -rf "$files"' EXIT
"$seeds" "$files"
for file in "$files"/*; do
    save "$structure_dir" <"$file"
done

# The same picture as TIFF; the file's creation date is left out, so that the seeds stay the same.
for options in "-compress None" "-compress LZW -define tiff:predictor=2" "-compress Zip" \
    "-compress LZMA -define tiff:endian=msb" "-compress RLE -define tiff:rows-per-strip=1" \
    "-compress LZW -define tiff:tile-geometry=16x16" "-compress Zip -alpha set" \
    "-colorspace Gray -monochrome -compress Group4"; do
    for kind in TIFF TIFF64; do
        # shellcheck disable=SC2086
        convert ppm:"$picture" $options +set date:create +set date:modify -strip "$kind:-" |
            save "$tiff_dir"
    done
done

echo "$(ls "$keys_dir" | wc -l) key sequences, $(ls "$texts_dir" | wc -l) texts," \
    "$(ls "$jpeg_dir" | wc -l) JPEG files, $(ls "$reply_dir" | wc -l) conversations," \
    "$(ls "$structure_dir" | wc -l) GIF, BMP, PNG and icon files, $(ls "$tiff_dir" | wc -l) TIFF files"
