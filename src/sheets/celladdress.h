// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "cellrect.h"

#include <QString>

#include <utility>

// The size of a worksheet in the workbook format the engine reads.
namespace SheetLimits {
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;
} // namespace SheetLimits

// Parses an A1 address of one cell ("B12") or a block ("B5:I11"); "$" marks are allowed. Raises
// SheetError on anything else.
CellRect ParseCellRange(const QString& address);
// Parses a row address of two row numbers joined by a colon ("9:15") or one row ("9"); returns the
// first and last row. Raises SheetError on anything else.
std::pair<int, int> ParseRowRange(const QString& address);
// The column's letters: 1 → "A", 27 → "AA".
QString ColumnName(int column);
