// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "lotterysheet.h"

#include "builtinrange.h"
#include "builtinworksheet.h"
#include "celladdress.h"
#include "sheetworksheet.h"

#include <memory>
#include <optional>

namespace {

// The format of a lottery block without its merge: centred vertically, and horizontally in A and
// H:I, with a line on all borders.
void formatCells(SheetRange& range, bool centred)
{
    if (centred)
        range.SetHorizontalAlignment(XlHAlign::Center);
    range.SetVerticalAlignment(XlVAlign::Center);
    range.SetBordersLineStyle(XlLineStyle::Continuous);
}

// The ranges of a worksheet by their corners. A sheet of the built-in engine is reached directly,
// without writing and reading back an address for each of the many blocks.
class Blocks
{
public:
    explicit Blocks(SheetWorksheet& sheet) : m_sheet(sheet)
    {
        if (auto* builtin = dynamic_cast<BuiltinWorksheet*>(&sheet))
            m_builtin = &builtin->sheet();
    }

    SheetRange& operator()(const CellRect& block)
    {
        if (m_builtin)
            return m_direct.emplace(*m_builtin, block);
        m_address = ColumnName(block.left) + QString::number(block.top);
        if (block.rows() > 1 || block.columns() > 1)
            m_address += u':' + ColumnName(block.right) + QString::number(block.bottom);
        m_range = m_sheet.Range(m_address);
        return *m_range;
    }

private:
    SheetWorksheet& m_sheet;
    Sheet* m_builtin = nullptr;
    std::optional<BuiltinRange> m_direct;
    std::unique_ptr<SheetRange> m_range;
    QString m_address;
};

CellRect cell(int row, int column)
{
    return {row, column, row, column};
}

} // namespace

WrittenCells FillLotterySheet(SheetWorksheet& sheet, const GroupTable& groups, int firstRow)
{
    Blocks at(sheet);
    WrittenCells written;
    int k = 0;
    for (int g = 1; g <= groups.size(); ++g) {
        const QStringList& places = groups.at(g - 1).places;
        for (int s = 1; s <= places.size(); ++s) {
            const QString& name = places.at(s - 1);
            if (name.isEmpty())
                continue;
            const int top = firstRow + 2 * k;
            const QString number = QString::number(k + 1);
            const QString assignment =
                QString::number(g) + QStringLiteral("組 - ") + QChar(u'A' + s - 1) + QStringLiteral("番");
            at(cell(top, 1)).SetValue(number);
            at(cell(top, 2)).SetValue(name);
            at(cell(top, 8)).SetValue(assignment);
            written.add(top, 1, number);
            written.add(top, 2, name);
            written.add(top, 8, assignment);
            ++k;
        }
    }
    if (k == 0)
        return written;
    // Every cell of a block gets the same format, so each column's is set once for all the blocks;
    // only the merges and the mid-height line go block by block.
    const int last = firstRow + 2 * k - 1;
    formatCells(at({firstRow, 1, last, 1}), true);
    formatCells(at({firstRow, 2, last, 3}), false);
    formatCells(at({firstRow, 8, last, 9}), true);
    for (int top = firstRow; top < last; top += 2) {
        at({top, 1, top + 1, 1}).Merge();
        at({top, 2, top + 1, 3}).Merge();
        at({top, 8, top + 1, 9}).Merge();
        // B:C and H already have every border: the mid-height line runs on between them only.
        at({top, 4, top, 7}).SetBorderLineStyle(XlBorder::Bottom, XlLineStyle::Continuous);
    }
    return written;
}

void FormatBlock(SheetWorksheet& sheet, const QString& address)
{
    const auto range = sheet.Range(address);
    range->Merge();
    formatCells(*range, address.contains(u'H') || address.contains(u'A'));
}
