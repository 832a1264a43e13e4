// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"
#include "writtencells.h"

class SheetWorksheet;

// Writes the group table into the group layout: group r in row r + 4, its places in C, E, G and I.
// Clears B5:I11 first and deletes the template's unused group rows up to row 15 afterwards; with
// more than the template's 11 groups, inserts copies of the frame's last row (15) below it instead.
// Raises SheetError when that row is not the frame's, or when the template's group rows carry no
// group number at all (an emptied table would print bare names); errors of the sheet pass to the
// caller. Returns the cells written with their texts.
WrittenCells FillGroupSheet(SheetWorksheet& sheet, const GroupTable& groups);
