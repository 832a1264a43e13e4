// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "sheeterror.h"
#include "sheetrange.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <memory>

// A worksheet of an open workbook. Every failure is raised as a SheetError.
class SheetWorksheet
{
public:
    virtual ~SheetWorksheet() = default;

    // Range(address): a cell ("B12") or block ("B5:I11") in A1 notation.
    virtual std::unique_ptr<SheetRange> Range(const QString& address) = 0;
    // Rows(address).Delete(): removes the rows "first:last"; the rows below move up.
    virtual void DeleteRows(const QString& address) = 0;
    // Rows(source).Copy, then Rows(destination).Insert: inserts the rows "first:last", each a copy
    // of the one source row ("15:15") with its texts, formats, height and merged areas; the rows
    // from first down move down.
    virtual void InsertRowCopies(const QString& source, const QString& destination) = 0;
    // Shapes.AddPicture: puts the PNG image over the sheet at place, in points from the top-left corner
    // of cell ("F1"), anchored there. An engine that cannot hold pictures refuses.
    virtual void AddPicture(const QString& cell, const QByteArray& png, const QRectF& place)
    {
        Q_UNUSED(png)
        Q_UNUSED(place)
        throw SheetError(QStringLiteral("このシートには画像を置けません (%1)。").arg(cell));
    }
    // Makes this the selected sheet of its workbook.
    virtual void Select() = 0;
};
