// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "cellrect.h"
#include "cellstyle.h"

// A continuous line on all four sides of the cell.
bool boxed(const CellStyle& style);
// The block lies on the sheet, corners in order.
bool insideSheet(const CellRect& block);
