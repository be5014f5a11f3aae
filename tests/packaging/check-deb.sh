#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch directory, checks its control fields and
# contents and Debian's package checker's verdict, and runs the program from the unpacked
# package: it must show its window on a private X server and end with status 0 on Ctrl+X.
# Usage: check-deb.sh CPACK BUILD_DIR VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../x11/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ $# -eq 3 ] || fail "usage: $0 CPACK BUILD_DIR VERSION"
cpack=$1 build=$2 version=$3
need_tools dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog readelf file desktop-file-validate \
    appstreamcli lintian
start_x_server
work=$X11_TMP

# -B keeps this package apart from the one `make package` leaves in the build directory.
output=$("$cpack" --config "$build/CPackConfig.cmake" -B "$work" 2>&1) ||
    fail "cpack failed:"$'\n'"$output"
deb=$work/orvik_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"), only: $(cd "$work" && ls ./*.deb)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvik ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ "$(field Maintainer)" = "Orvik project <orvik@example.org>" ] ||
    fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "the package has no description"
# The library dependencies come from dpkg-shlibdeps; the fonts are named by hand.
depends=$(field Depends)
for package in fonts-liberation libc6 libqt6widgets6 libqt6gui6 libqt6core6 libseccomp2; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" ||
        fail "Depends lacks $package: $depends"
done
grep -qE "(^|, )fonts-dejavu-core \\| fonts-noto-core(,|$)" <<<"$depends" ||
    fail "Depends names no proportional sans-serif family: $depends"

[ "$(field Recommends)" = "qt6-image-formats-plugins, qt6-wayland, qt6-translations-l10n" ] ||
    fail "Recommends is '$(field Recommends)'"

# Info tags may stay; every error and warning is a fault. lintian warns on stderr when run as root.
if ! report=$(lintian --fail-on error,warning "$deb" 2>&1); then
    fail "lintian finds errors or warnings in $(basename "$deb"):"$'\n'"$report"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
check_tree "$root" usr usr/share/lintian/overrides/orvik
zcat "$root/usr/share/doc/orvik/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "the changelog's latest version is $changelog_version, the package's $version"
check_desktop_integration "$root/usr"
elves=$(cd "$root" && find . -type f -exec file {} + | grep ELF | cut -d: -f1 | LC_ALL=C sort)
[ "$elves" = $'./usr/bin/orvik\n./usr/libexec/orvik/orvik-picture-decoder' ] ||
    fail "the package holds these programs:"$'\n'"$elves"
for program in usr/bin/orvik usr/libexec/orvik/orvik-picture-decoder; do
    if readelf -d "$root/$program" | grep -qE 'RPATH|RUNPATH'; then
        fail "the packaged $program carries a library search path:" \
            "$(readelf -d "$root/$program" | grep -E 'RPATH|RUNPATH')"
    fi
done

entry=$root/usr/share/applications/org.example.Orvik.desktop
start_app "$root/usr/bin/$(desktop_key "$entry" Exec)"
wait_for_window '^Calculator$'
wm_class=$(xprop -id "$WINDOW" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
[ "$wm_class" = "$(desktop_key "$entry" StartupWMClass)" ] ||
    fail "the window's class is '$wm_class', the menu entry expects" \
        "'$(desktop_key "$entry" StartupWMClass)'"
press_keys "$WINDOW" ctrl+x
wait_for_exit "Ctrl+X"
[ "$APP_STATUS" -eq 0 ] || fail "after Ctrl+X the packaged program ended with status $APP_STATUS"

echo "PASS: $(basename "$deb") holds the program and its desktop files; it runs and exits 0"
