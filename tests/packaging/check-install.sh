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
echo "PASS: the install holds bin/orvik and its desktop entry, icons and metadata, all valid"
