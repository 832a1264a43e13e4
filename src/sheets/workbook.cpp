// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "workbook.h"

Sheet* Workbook::sheet(const QString& name)
{
    for (Sheet& s : m_sheets) {
        if (s.name() == name)
            return &s;
    }
    return nullptr;
}
