// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "writtencells.h"

#include "builtinrange.h"
#include "builtinworksheet.h"
#include "celladdress.h"
#include "sheeterror.h"
#include "sheetworksheet.h"

namespace {

constexpr qsizetype shownLength = 32; // of a written text in the message

} // namespace

void WrittenCells::add(int row, int column, const QString& text)
{
    m_cells.append({row, column, text});
}

void WrittenCells::append(const WrittenCells& other)
{
    m_cells.append(other.m_cells);
}

void WrittenCells::check(SheetWorksheet& sheet, const QString& sheetName, const QString& templateFile) const
{
    // A built-in sheet is read in place, without an address written and parsed for every cell.
    const auto* builtin = dynamic_cast<const BuiltinWorksheet*>(&sheet);
    const auto address = [](const Cell& cell) { return ColumnName(cell.column) + QString::number(cell.row); };
    for (const Cell& cell : m_cells) {
        const QString value =
            builtin ? BuiltinRange(builtin->sheet(), {cell.row, cell.column, cell.row, cell.column}).Value()
                    : sheet.Range(address(cell))->Value();
        if (value == cell.text)
            continue;
        const QString shown =
            cell.text.size() > shownLength ? cell.text.left(shownLength) + QStringLiteral("…") : cell.text;
        throw SheetError(QStringLiteral("テンプレート %1 のシート「%2」のセル %3 に書いた「%4」が表示されません。"
                                        "セルの結合などを直したテンプレートを使ってください。")
                             .arg(templateFile, sheetName, address(cell), shown));
    }
}
