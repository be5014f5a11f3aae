#!/usr/bin/env bash
# Installs the build into a scratch prefix, as `cmake --install build --prefix ~/.local` does, and
# checks that exactly the program and its desktop integration land there, valid and consistent.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 1 ] || fail "usage: $0 BUILD_DIR"
need_tools cmake desktop-file-validate appstreamcli file

x11_tmp_dir
prefix=$X11_TMP/prefix
output=$(cmake --install "$1" --prefix "$prefix" 2>&1) ||
    fail "cmake --install failed:"$'\n'"$output"

check_tree "$prefix"
check_desktop_integration "$prefix"
# The decoder runs where the program looks for it, and without a socket from the window it has no
# request to read (status 2).
decoder=$prefix/libexec/orvik/orvik-picture-decoder
status=0
"$decoder" 3</dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "the installed decoder ended with status $status, expected 2 (no request)"
echo "PASS: the install holds bin/orvik, its decoder and its desktop entry, icons and metadata"
