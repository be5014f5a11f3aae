#!/usr/bin/env bash
# Starts the program under faults of its surroundings, each on a private X server: no session bus,
# a fontconfig configuration that does not exist, a fontconfig cache that cannot be read, and no
# image plugins at scale 1 and 2. Each time the window must show and Ctrl+X must end the program
# with status 0.
# Usage: start-faults.sh PATH_TO_ORVIK PATH_TO_QTPATHS
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 2 ] || fail "usage: $0 PATH_TO_ORVIK PATH_TO_QTPATHS"
orvik=$1
xcb_plugin="$("$2" --query QT_INSTALL_PLUGINS)/platforms/libqxcb.so"
[ -f "$xcb_plugin" ] || fail "Qt's X11 platform plugin is not at $xcb_plugin"
start_x_server

# A copy of the program that finds no image plugin: its qt.conf names a plugin folder holding
# only the X11 platform plugin.
no_plugins="$X11_TMP/no-plugins"
mkdir -p "$no_plugins/plugins/platforms"
cp "$orvik" "$no_plugins/orvik"
ln -s "$xcb_plugin" "$no_plugins/plugins/platforms/"
printf '[Paths]\nPlugins = plugins\n' >"$no_plugins/qt.conf"

# A configuration of the system's fonts whose cache folder lies below a plain file, so that no
# cache can be read or written there.
: >"$X11_TMP/not-a-folder"
cat >"$X11_TMP/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <dir>/usr/share/fonts</dir>
  <cachedir>$X11_TMP/not-a-folder/cache</cachedir>
</fontconfig>
CONF

# Each case: its name, then the environment and program it runs.
cases=(
    "no session bus|DBUS_SESSION_BUS_ADDRESS=unix:path=$X11_TMP/no-bus|$orvik"
    "FONTCONFIG_FILE pointing nowhere|FONTCONFIG_FILE=$X11_TMP/nowhere/fonts.conf|$orvik"
    "unreadable fontconfig cache|FONTCONFIG_FILE=$X11_TMP/fonts.conf|$orvik"
    "no image plugins|QT_QPA_PLATFORM=xcb|$no_plugins/orvik"
    "no image plugins, scale 2|QT_SCALE_FACTOR=2|$no_plugins/orvik"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name setting binary <<<"$case"
    export "${setting?}"
    start_app "$binary"
    wait_for_window
    title=$(window_title "$WINDOW")
    [ "$title" = "Calculator" ] || fail "$name: the window title is '$title'"
    press_keys "$WINDOW" ctrl+x
    wait_for_exit "Ctrl+X"
    [ "$APP_STATUS" -eq 0 ] || fail "$name: after Ctrl+X the program ended with status $APP_STATUS"
    unset "${setting%%=*}"
    echo "PASS: $name"
done
