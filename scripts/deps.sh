#!/usr/bin/env bash
# Installs the Debian packages of packages.txt that are not installed yet: those of the sections
# named as arguments (`run`, `develop`), or of every section without one.
# Usage: scripts/deps.sh [SECTION...]
set -euo pipefail
cd "$(dirname "$0")/.."

# The packages of the sections asked for, without comments and blank lines.
mapfile -t wanted < <(awk -v sections=" $* " '
    { sub(/#.*/, ""); gsub(/[[:space:]]/, "") }
    /^\[.*\]$/ { section = substr($0, 2, length($0) - 2); next }
    $0 != "" && (sections == "  " || index(sections, " " section " ")) { print }
' packages.txt)
[ ${#wanted[@]} -gt 0 ] || { echo "packages.txt has no section '$*'" >&2; exit 2; }

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "This system has no apt. Install these packages (or your system's equivalents) by hand:" >&2
    printf '  %s\n' "${wanted[@]}" >&2
    exit 1
fi

missing=()
for p in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
