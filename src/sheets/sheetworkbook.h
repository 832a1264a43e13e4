// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "sheetworksheet.h"

#include <QString>

// A workbook opened by a SheetApplication, which owns it. Every failure is raised as a SheetError.
class SheetWorkbook
{
public:
    virtual ~SheetWorkbook() = default;

    // Worksheets(name): the worksheet of exactly that name; raises when the workbook holds none.
    virtual SheetWorksheet& Worksheets(const QString& name) = 0;
    // Close(SaveChanges := False): closes the workbook without saving; the object is gone afterwards.
    virtual void Close() = 0;
};
