#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks its AppStream metainfo: valid without a warning,
# the source language declared, every paragraph and list item translated, and the catalogue that
# appstreamcli compose makes of the install tree keeping the Japanese description whole.
# SPDX-License-Identifier: MIT
set -euo pipefail
build="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: appstream: $*"; exit 1; }

cmake --install "$build" --prefix "$root/tree/usr" > /dev/null
meta="$root/tree/usr/share/metainfo/org.tavlo.Tavlo.metainfo.xml"
[ -f "$meta" ] || fail "no metainfo installed"

report="$(appstreamcli validate --no-net --explain "$meta" 2>&1)" || { echo "$report"; fail "validate"; }
if grep -E '^[EW]: ' <<< "$report"; then
    fail "validate reports errors or warnings"
fi

xpath() { xmllint --xpath "$2" "$1"; }
# The program speaks only Japanese, so the untagged texts are its Japanese originals.
[ "$(xpath "$meta" 'string(/component/translation/@source_locale)')" = ja ] || fail "no source_locale ja"
japanese() { LC_ALL=C.UTF-8 grep -qP '[\x{3040}-\x{30FF}\x{4E00}-\x{9FFF}]' <<< "$1"; }
for kind in p li; do
    untagged="$(xpath "$meta" "count(/component/description//$kind[not(@xml:lang)])")"
    english="$(xpath "$meta" "count(/component/description//$kind[@xml:lang='en'])")"
    [ "$untagged" -gt 0 ] && [ "$untagged" = "$english" ] ||
        fail "$untagged Japanese against $english English <$kind> in the metainfo"
    for ((i = 1; i <= untagged; i++)); do
        text="$(xpath "$meta" "string((/component/description//$kind[not(@xml:lang)])[$i])")"
        japanese "$text" || fail "untagged <$kind> $i is not Japanese: $text"
    done
done

appstreamcli compose --no-net --no-color --origin tavlo --result-root="$root/out" --hints-dir="$root/hints" \
    "$root/tree" > "$root/compose.log" 2>&1 || { cat "$root/compose.log"; fail "compose"; }
catalogue="$root/out/usr/share/swcatalog/xml/tavlo.xml.gz"
[ -f "$catalogue" ] || { cat "$root/compose.log"; fail "compose wrote no catalogue"; }
zcat "$catalogue" > "$root/catalogue.xml"
cpt='/components/component[id="org.tavlo.Tavlo"]'
for kind in p li; do
    source_count="$(xpath "$meta" "count(/component/description//$kind[not(@xml:lang)])")"
    ja="$(xpath "$root/catalogue.xml" "count($cpt/description[not(@xml:lang)]//$kind)")"
    en="$(xpath "$root/catalogue.xml" "count($cpt/description[@xml:lang='en']//$kind)")"
    [ "$ja" = "$source_count" ] && [ "$en" = "$source_count" ] ||
        fail "the catalogue keeps $ja Japanese and $en English <$kind> of $source_count"
    for ((i = 1; i <= source_count; i++)); do
        text="$(xpath "$root/catalogue.xml" "string(($cpt/description[not(@xml:lang)]//$kind)[$i])")"
        [ "$text" = "$(xpath "$meta" "string((/component/description//$kind[not(@xml:lang)])[$i])")" ] ||
            fail "the catalogue's Japanese <$kind> $i differs from the metainfo's"
    done
done
[ "$(xpath "$root/catalogue.xml" "string($cpt/languages/lang)")" = ja ] || fail "the catalogue lists no Japanese"

# No warning or error among compose's hints but one: there is no message catalogue for it to count
# translations in, as every text of the program is Japanese.
hints="$root/hints/tavlo.hints.yaml"
bad="$(awk '
    /^---$/ { doc++; next }
    doc == 1 && /^- Tag: / { tag = $3 }
    doc == 1 && /^  Severity: / { severity[tag] = $2 }
    doc == 2 && /^    - tag: / { if ((severity[$3] == "warning" || severity[$3] == "error") && $3 != "translations-not-found") print $3 }
' "$hints")"
[ -z "$bad" ] || fail "compose hints: $bad"
echo "appstream: every check passed"
