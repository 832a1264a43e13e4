// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "sheetchecks.h"

#include "celladdress.h"

bool boxed(const CellStyle& style)
{
    for (const CellBorder& b : style.borders) {
        if (b.line != BorderLine::Continuous)
            return false;
    }
    return true;
}

bool insideSheet(const CellRect& r)
{
    return r.top >= 1 && r.left >= 1 && r.top <= r.bottom && r.left <= r.right && r.bottom <= SheetLimits::MaxRows &&
           r.right <= SheetLimits::MaxColumns;
}
