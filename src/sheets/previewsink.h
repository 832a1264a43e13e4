// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "sheet.h"
#include "sheeterror.h"

#include <QString>

// A failure to write what a preview puts out (a PDF file); its text names that file.
class OutputError : public SheetError
{
public:
    using SheetError::SheetError;
};

// Where the built-in application shows a sheet's print preview: the real dialog, or images in tests.
class PreviewSink
{
public:
    virtual ~PreviewSink() = default;

    // Shows the sheet's pages and returns when the preview is closed; documentName is the workbook's
    // file name, for page headers and titles. Raises OutputError when the output cannot be written.
    virtual void Show(const Sheet& sheet, const QString& documentName) = 0;
};
