// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "lotterysheet.h"

#include "sheetworksheet.h"

#include <utility>

namespace {

// The format of a lottery block without its merge: centred vertically, and horizontally when the
// address holds an "A" or an "H", with a line on all borders.
void formatCells(SheetWorksheet& sheet, const QString& address)
{
    const auto range = sheet.Range(address);
    if (address.contains(u'H') || address.contains(u'A'))
        range->SetHorizontalAlignment(XlHAlign::Center);
    range->SetVerticalAlignment(XlVAlign::Center);
    range->SetBordersLineStyle(XlLineStyle::Continuous);
}

} // namespace

WrittenCells FillLotterySheet(SheetWorksheet& sheet, const GroupTable& groups, int firstRow)
{
    WrittenCells written;
    int k = 0;
    for (int g = 1; g <= groups.size(); ++g) {
        const QStringList& places = groups.at(g - 1).places;
        for (int s = 1; s <= places.size(); ++s) {
            const QString& name = places.at(s - 1);
            if (name.isEmpty())
                continue;
            const int top = firstRow + 2 * k;
            const QString row = QString::number(top);
            const QString number = QString::number(k + 1);
            const QString assignment =
                QString::number(g) + QStringLiteral("組 - ") + QChar(u'A' + s - 1) + QStringLiteral("番");
            sheet.Range(u'A' + row)->SetValue(number);
            sheet.Range(u'B' + row)->SetValue(name);
            sheet.Range(u'H' + row)->SetValue(assignment);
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
    const QString first = QString::number(firstRow);
    const QString last = QString::number(firstRow + 2 * k - 1);
    for (const auto& [left, right] : {std::pair(u'A', u'A'), std::pair(u'B', u'C'), std::pair(u'H', u'I')})
        formatCells(sheet, left + first + u':' + right + last);
    for (int b = 1; b <= 2 * k; b += 2) {
        const QString top = QString::number(firstRow + b - 1);
        const QString bottom = QString::number(firstRow + b);
        sheet.Range(u'A' + top + QStringLiteral(":A") + bottom)->Merge();
        sheet.Range(u'B' + top + QStringLiteral(":C") + bottom)->Merge();
        sheet.Range(u'H' + top + QStringLiteral(":I") + bottom)->Merge();
        sheet.Range(u'B' + top + QStringLiteral(":H") + top)
            ->SetBorderLineStyle(XlBorder::Bottom, XlLineStyle::Continuous);
    }
    return written;
}

void FormatBlock(SheetWorksheet& sheet, const QString& address)
{
    sheet.Range(address)->Merge();
    formatCells(sheet, address);
}
