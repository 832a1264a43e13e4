// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "workbook.h"

#include <QByteArray>
#include <QString>

// Reads an XML Spreadsheet 2003 workbook. No DTD is accepted, so no entity is ever expanded and
// nothing outside the file is fetched. Raises SheetError when the file cannot be read, is not a
// regular file, is larger than MaxBytes, is not such a workbook, holds more than 256 sheets, a style
// chain of more than 64 styles or a cell text nested more than 64 elements deep, or would give its
// sheets more than 2^18 cells, rows and columns with a property (text, format, merge, width or
// height), counting each row a span repeats. The rows of a Print_Titles name go into the page setup.
class WorkbookReader
{
public:
    static constexpr qint64 MaxBytes = qint64(16) << 20;

    // Reads the workbook file at path.
    static Workbook readFile(const QString& path);
    // Reads a workbook from its bytes; name is used in error texts.
    static Workbook readBytes(const QByteArray& bytes, const QString& name = {});
};
