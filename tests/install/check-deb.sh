#!/usr/bin/env bash
# Builds the Debian package from a build and checks its name, dependencies and contents.
# SPDX-License-Identifier: MIT
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log") || { cat "$out/cpack.log"; fail "cpack"; }
deb="$(ls "$out"/tavlo_*.deb)"
[ -f "$deb" ] || fail "no package"
depends="$(dpkg-deb -f "$deb" Depends)"
for need in libqt6widgets6 libqt6printsupport6 libqt6core6 qt6-qpa-plugins libqt6svg6 fonts-ipafont-gothic \
    qt6-translations-l10n libqt6sql6-sqlite; do
    grep -qE "(^|, )$need( |,|$)" <<< "$depends" || fail "Depends lacks $need: $depends"
done
recommends="$(dpkg-deb -f "$deb" Recommends)"
grep -qE "(^|, )fonts-noto-cjk( |,|$)" <<< "$recommends" || fail "Recommends lacks fonts-noto-cjk: $recommends"
contents="$(dpkg-deb -c "$deb")"
for path in ./usr/lib/tavlo/tavlo ./usr/lib/tavlo/Tavlo.xls "./usr/bin/tavlo -> ../lib/tavlo/tavlo" \
    ./usr/share/applications/org.tavlo.Tavlo.desktop ./usr/share/metainfo/org.tavlo.Tavlo.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/org.tavlo.Tavlo.png ./usr/share/doc/tavlo/copyright; do
    grep -qF "$path" <<< "$contents" || fail "package lacks $path"
done
# Nothing outside /usr: removing the package leaves only what the user made.
if grep -vE ' \./(usr/.*)?$' <<< "$contents" | grep -q .; then
    fail "package installs outside /usr"
fi
dpkg-deb -x "$deb" "$out/root"
"$here/check-copyright.sh" "$out/root/usr/share/doc/tavlo/copyright" "$here/../../LICENSE"
echo "package $(basename "$deb"): every check passed"
