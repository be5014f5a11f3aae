# shellcheck shell=bash
# Helpers for the packaging tests: reading the desktop entry and comparing installed trees.
# Source after tests/x11/lib.sh, which gives fail and need_tools.

PACKAGING_TESTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# desktop_key FILE KEY: prints the value of KEY in the [Desktop Entry] group.
desktop_key() {
    awk -v key="$2" '
        /^\[/ { group = $0 }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2) }
    ' "$1"
}

# check_tree ROOT [PREFIX [EXTRA...]]: ROOT must hold exactly the installed files, under PREFIX
# (e.g. usr), and the EXTRA files given with their full path.
check_tree() {
    local root=$1 prefix=${2:+$2/}
    shift $(($# < 2 ? $# : 2))
    local unexpected
    if ! unexpected=$(diff <({ sed "s|^|$prefix|" "$PACKAGING_TESTS_DIR/installed-files.txt" &&
        { [ $# -eq 0 ] || printf '%s\n' "$@"; }; } | LC_ALL=C sort) \
        <(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)); then
        fail "the installed files differ from installed-files.txt (< missing, > unexpected):" \
            $'\n'"$unexpected"
    fi
}

# check_desktop_integration ROOT: the menu entry, icons and metadata under ROOT/share agree with
# each other and with the freedesktop validators.
check_desktop_integration() {
    local share=$1/share
    local entry=("$share"/applications/*.desktop)
    local id
    id=$(basename "${entry[0]}" .desktop)

    local report
    report=$(desktop-file-validate "${entry[0]}" 2>&1) ||
        fail "desktop-file-validate rejects $id.desktop:"$'\n'"$report"
    report=$(appstreamcli validate --pedantic --no-net "$share/metainfo/$id.metainfo.xml" 2>&1) ||
        fail "appstreamcli rejects $id.metainfo.xml:"$'\n'"$report"
    # The tree check also follows the metadata to its menu entry and icon.
    report=$(appstreamcli validate-tree --no-net "$1" 2>&1) ||
        fail "appstreamcli rejects the installed tree:"$'\n'"$report"

    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
        "$share/metainfo/$id.metainfo.xml" || fail "the metadata does not launch $id.desktop"
    local icon exec wm_class
    icon=$(desktop_key "${entry[0]}" Icon)
    exec=$(desktop_key "${entry[0]}" Exec)
    wm_class=$(desktop_key "${entry[0]}" StartupWMClass)
    [ "$icon" = "$id" ] || fail "the menu entry's icon is '$icon', expected '$id'"
    [ -x "$1/bin/$exec" ] || fail "the menu entry runs '$exec', which is not in bin/"
    # Qt names the window's class after the program file.
    [ "$wm_class" = "$exec" ] || fail "StartupWMClass '$wm_class' is not the program '$exec'"
    # Each icon (installed-files.txt names them) has the size of the folder it is in.
    local path size kind
    for path in "$share"/icons/hicolor/*/apps/"$icon".png; do
        size=$(basename "$(dirname "$(dirname "$path")")")
        kind=$(file -b "$path")
        [[ "$kind" == "PNG image data, ${size/x/ x },"* ]] || fail "the $size icon is: $kind"
    done
}
