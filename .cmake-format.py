# The one formatting of every CMake file (cmake-format, Debian's cmake-format package); scripts/test.sh
# checks it with `cmake-format --check`.
# SPDX-License-Identifier: MIT
with section("format"):
    line_width = 120
    tab_size = 4
    max_subgroups_hwrap = 3
    max_pargs_hwrap = 4
    dangle_parens = False
    line_ending = "unix"
    command_case = "canonical"
    keyword_case = "upper"

with section("markup"):
    # Comments stay as written: they are prose, not lists to reflow.
    enable_markup = False

with section("parse"):
    additional_commands = {
        "tavlo_add_test": {"pargs": 1, "kwargs": {"SOURCES": "+", "LIBS": "+", "DATA": 1}},
        "tavlo_add_fuzzer": {"pargs": 1, "kwargs": {"SOURCES": "+", "LIBS": "+"}},
        "tavlo_layer": {"pargs": 2},
    }
