#!/usr/bin/env bash
# Checks a machine-readable Debian copyright file: check-copyright.sh copyright LICENSE
# The header names the format; every other paragraph is a Files paragraph with Copyright and License
# or a stand-alone License paragraph with its text; every licence a Files paragraph names has its
# text; the program's paragraph says MIT, and the MIT text is the one in the repository's LICENSE.
# SPDX-License-Identifier: MIT
set -euo pipefail
file="$1"
licence="$2"
fail() { echo "FAIL: copyright: $*"; exit 1; }

[ -s "$file" ] || fail "$file is missing or empty"
[ "$(head -n 1 "$file")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the first line does not name the format"

problems="$(awk '
    function field_of(line) { return substr(line, 1, index(line, ":") - 1) }
    function end_paragraph() {
        if (n == 0) return
        if (paragraph == 1) {
            if (!("Format" in seen)) print "the header has no Format"
        } else if ("Files" in seen) {
            if (!("Copyright" in seen) || !("License" in seen)) print "paragraph " paragraph " lacks Copyright or License"
            if (seen["Files"] == "*") star = 1
            if (!body) used[seen["License"]] = 1
            if (seen["Files"] == "*") program = seen["License"] "|" seen["Copyright"]
        } else if ("License" in seen) {
            if (!body) print "the stand-alone " seen["License"] " paragraph has no text"
            texts[seen["License"]] = 1
        } else {
            print "paragraph " paragraph " is neither Files nor License"
        }
        delete seen; n = 0; body = 0; last = ""
    }
    /^$/ { end_paragraph(); next }
    /^[ \t]/ {
        if (n == 0) print "line " NR " continues nothing"
        if ($0 ~ /^[ \t]+$/) print "line " NR " is blank inside a paragraph: write \" .\""
        if (last == "License") body = 1
        next
    }
    /^[A-Za-z][A-Za-z0-9-]*:/ {
        if (n == 0) paragraph++
        n++
        last = field_of($0)
        if (last in seen) print "line " NR " repeats " last
        value = substr($0, index($0, ":") + 1); sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
        seen[last] = value
        next
    }
    { print "line " NR " is not a field: " $0 }
    END {
        end_paragraph()
        if (!star) print "no paragraph for Files: *"
        for (name in used) if (!(name in texts)) print "no text for licence " name
        if (program != "MIT|2026 The Tavlo developers") print "the program is not MIT, 2026 The Tavlo developers: " program
    }' "$file")"
[ -z "$problems" ] || fail "$problems"

# The MIT text, unfolded, against LICENSE from its first paragraph on.
mit="$(awk '/^License: MIT$/ { on = 1; next } on && !/^ / { on = 0 } on { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' "$file")"
[ "$mit" = "$(sed -n '/^Permission is hereby granted/,$p' "$licence")" ] || fail "the MIT text differs from LICENSE"
