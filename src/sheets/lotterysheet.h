// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"
#include "writtencells.h"

#include <QString>

class SheetWorksheet;

// Writes the lottery layout from row firstRow down: two rows a participant with the running number
// in A, the name in B:C and the assignment ("3組 - B番") in H:I, joined by a line at mid-height from
// B to H. Blank places are skipped. Errors of the sheet pass to the caller. Returns the cells written
// with their texts.
WrittenCells FillLotterySheet(SheetWorksheet& sheet, const GroupTable& groups, int firstRow);

// Merges the block, centres it vertically (and horizontally when its address holds an "A" or an
// "H") and draws a line on all its borders.
void FormatBlock(SheetWorksheet& sheet, const QString& address);
