# The template reader with the page renderer, and the cell address parsers.
# SPDX-License-Identifier: MIT
tavlo_add_fuzzer(fuzz_workbook SOURCES fuzz_workbook.cpp LIBS tavlo_sheets tavlo_sheetchecks)
tavlo_add_fuzzer(fuzz_address SOURCES fuzz_address.cpp LIBS tavlo_sheets)
