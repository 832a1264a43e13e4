// Tavlo — draws the day's groupings of a competition.
#include "builtinworksheet.h"

#include "builtinrange.h"
#include "builtinworkbook.h"
#include "celladdress.h"
#include "sheet.h"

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

void BuiltinWorksheet::Select()
{
    m_book.select(*this);
}
