// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "builtinworksheet.h"

#include "builtinrange.h"
#include "builtinworkbook.h"
#include "celladdress.h"
#include "sheet.h"
#include "sheeterror.h"

BuiltinWorksheet::BuiltinWorksheet(BuiltinWorkbook& book, Sheet& sheet) : m_book(book), m_sheet(sheet) {}

std::unique_ptr<SheetRange> BuiltinWorksheet::Range(const QString& address)
{
    return std::make_unique<BuiltinRange>(m_sheet, ParseCellRange(address));
}

void BuiltinWorksheet::DeleteRows(const QString& address)
{
    const auto [first, last] = ParseRowRange(address);
    m_sheet.deleteRows(first, last);
}

void BuiltinWorksheet::InsertRowCopies(const QString& source, const QString& destination)
{
    const auto [from, to] = ParseRowRange(source);
    if (from != to)
        throw SheetError(QStringLiteral("写す元は 1 行だけにしてください (%1)。").arg(source));
    const auto [first, last] = ParseRowRange(destination);
    m_sheet.insertRowCopies(from, first, last - first + 1);
}

void BuiltinWorksheet::AddPicture(const QString& cell, const QByteArray& png, const QRectF& place)
{
    const CellRect at = ParseCellRange(cell);
    m_sheet.addPicture({at.top, at.left, place, png});
}

void BuiltinWorksheet::Select()
{
    m_book.select(*this);
}
