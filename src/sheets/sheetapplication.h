// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "sheetworkbook.h"

#include <QString>

#include <functional>
#include <memory>

// The spreadsheet application driven through automation. It starts invisible. Every failure is
// raised as a SheetError.
class SheetApplication
{
public:
    virtual ~SheetApplication() = default;

    // Workbooks.Open(FileName): opens the workbook file; the application owns the workbook until it
    // is closed. The file is only read.
    virtual SheetWorkbook& Open(const QString& fileName) = 0;
    // Visible := visible.
    virtual void SetVisible(bool visible) = 0;
    // ActiveWindow.SelectedSheets.PrintPreview(): shows the selected sheet of the active workbook in
    // the print preview and returns when the preview is closed.
    virtual void PrintPreview() = 0;
    // Quit(): ends the application, closing any workbook still open without saving.
    virtual void Quit() = 0;
};

// Creates the application object; raises a SheetError when none can be had.
using SheetApplicationFactory = std::function<std::unique_ptr<SheetApplication>()>;
