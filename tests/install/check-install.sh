#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks the tree: every file at its place, the command
# reaching the program, the desktop entry and the metainfo valid, and the installed program starting.
set -euo pipefail
build="$1"
source_dir="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$root/usr" > /dev/null
id=org.tavlo.Tavlo
for file in lib/tavlo/tavlo lib/tavlo/Tavlo.xls bin/tavlo share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
    [ -e "$root/usr/$file" ] || fail "$file is not installed"
done
[ -x "$root/usr/lib/tavlo/tavlo" ] || fail "the program is not executable"
[ "$(readlink -f "$root/usr/bin/tavlo")" = "$root/usr/lib/tavlo/tavlo" ] || fail "bin/tavlo does not reach the program"
cmp -s "$root/usr/lib/tavlo/Tavlo.xls" "$source_dir/resources/Tavlo.xls" || fail "the template differs from the source"
for size in 16 24 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || fail "no ${size}px icon"
    file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a ${size}x${size} PNG"
done
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop entry"
grep -qx 'Name=ヌワカ組合せ' "$root/usr/share/applications/$id.desktop" || fail "desktop entry name"
grep -qx 'Exec=tavlo' "$root/usr/share/applications/$id.desktop" || fail "desktop entry command"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" > /dev/null || fail "metainfo"

# Started through the command, the installed program keeps running until it is stopped.
home="$root/home"
mkdir -p "$home"
set +e
HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/tavlo"
status=$?
set -e
[ $status -eq 124 ] || fail "the installed program ended by itself with status $status"
echo "install tree: every check passed"
