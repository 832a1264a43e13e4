#!/usr/bin/env bash
# Builds the Debian package from a build and checks its name, version, dependencies and contents, its
# changelog and manual pages, and that lintian finds nothing to warn about.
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
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "Version is $(dpkg-deb -f "$deb" Version), not $version-1"
[ "$(dpkg-deb -f "$deb" Homepage)" = "https://tavlo.org/" ] || fail "no Homepage: $(dpkg-deb -f "$deb" Homepage)"
depends="$(dpkg-deb -f "$deb" Depends)"
# The X11 platform plugin the program loads: its package, whichever that is, must be a dependency.
xcb="$(qtpaths6 --query QT_INSTALL_PLUGINS)/platforms/libqxcb.so"
xcb_package="$(dpkg -S "$xcb" | cut -d: -f1)"
for need in libqt6widgets6 libqt6printsupport6 libqt6core6 "$xcb_package" libqt6svg6 fonts-ipafont-gothic \
    qt6-translations-l10n libqt6sql6-sqlite libmicrohttpd12 libqrencode4; do
    grep -qE "(^|, )$need( |,|$)" <<< "$depends" || fail "Depends lacks $need: $depends"
done
# Only the VNC and TUIO plugins live there.
if grep -qE "(^|, )qt6-qpa-plugins( |,|$)" <<< "$depends"; then
    fail "Depends names qt6-qpa-plugins, which the program never loads: $depends"
fi
recommends="$(dpkg-deb -f "$deb" Recommends)"
grep -qE "(^|, )fonts-noto-cjk( |,|$)" <<< "$recommends" || fail "Recommends lacks fonts-noto-cjk: $recommends"
contents="$(dpkg-deb -c "$deb")"
for path in ./usr/lib/tavlo/tavlo ./usr/lib/tavlo/Tavlo.xls "./usr/bin/tavlo -> ../lib/tavlo/tavlo" \
    ./usr/share/applications/org.tavlo.Tavlo.desktop ./usr/share/metainfo/org.tavlo.Tavlo.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/org.tavlo.Tavlo.png ./usr/share/doc/tavlo/copyright \
    ./usr/share/doc/tavlo/changelog.Debian.gz ./usr/share/doc/tavlo/README.md ./usr/share/man/man1/tavlo.1.gz \
    ./usr/share/man/ja/man1/tavlo.1.gz; do
    grep -qF "$path" <<< "$contents" || fail "package lacks $path"
done
# Nothing outside /usr: removing the package leaves only what the user made.
if grep -vE ' \./(usr/.*)?$' <<< "$contents" | grep -q .; then
    fail "package installs outside /usr"
fi
dpkg-deb -x "$deb" "$out/root"
"$here/check-copyright.sh" "$out/root/usr/share/doc/tavlo/copyright" "$here/../../LICENSE"
doc="$out/root/usr/share/doc/tavlo"
zcat "$doc/changelog.Debian.gz" > "$out/changelog"
[ "$(dpkg-parsechangelog -l "$out/changelog" -S Version)" = "$version-1" ] ||
    fail "the changelog's newest entry is not $version-1"
cmp -s "$doc/README.md" "$here/../../README.md" || fail "the installed README differs from the source"
# Both manual pages name every file the program reads or writes and every variable it honours.
for page in man/man1 man/ja/man1; do
    text="$(zcat "$out/root/usr/share/$page/tavlo.1.gz")"
    for name in VESK.ini history.sqlite history.sqlite-wal history.sqlite-shm Tavlo.xls QtProject.conf \
        XDG_CONFIG_HOME XDG_DATA_HOME HOME DISPLAY QT_QPA_PLATFORM --help --version --seat-port 8631; do
        grep -qF -- "$name" <<< "${text//\\-/-}" || fail "$page/tavlo.1 does not mention $name"
    done
done

# lintian at its default level: no error and no warning.
lint="$(lintian --fail-on none --tag-display-limit 0 "$deb" 2> "$out/lintian.err")" ||
    { cat "$out/lintian.err"; echo "$lint"; fail "lintian could not check the package"; }
if grep -E '^[EW]: ' <<< "$lint"; then
    fail "lintian reports errors or warnings"
fi
# The hardening, read from the packaged program (lintian only hints at it): position-independent,
# read-only relocations bound at start-up, a stack protector. Fortified calls leave a trace only where
# a buffer's size is known, so every compile command of the build must ask for them.
program="$out/root/usr/lib/tavlo/tavlo"
grep -qE 'Type: +DYN' <<< "$(readelf -hW "$program")" || fail "the program is not position-independent"
grep -q GNU_RELRO <<< "$(readelf -lW "$program")" || fail "the program has no read-only relocations"
grep -qE '\((FLAGS|FLAGS_1)\).*\bNOW\b' <<< "$(readelf -dW "$program")" ||
    fail "the program's symbols are not bound at start-up"
grep -q __stack_chk_fail <<< "$(nm -D --undefined-only "$program")" || fail "the program has no stack protector"
if grep -F '"command"' "$build/compile_commands.json" | grep -v -- '-D_FORTIFY_SOURCE=' | grep -m 3 .; then
    fail "these compile commands do not fortify calls"
fi
echo "package $(basename "$deb"): every check passed"
