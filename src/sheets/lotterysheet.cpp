// Tavlo — draws the day's groupings of a competition.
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

void FillLotterySheet(SheetWorksheet& sheet, const GroupTable& groups, int firstRow)
{
    int k = 0;
    for (int g = 1; g <= groups.size(); ++g) {
        const QStringList& places = groups.at(g - 1).places;
        for (int s = 1; s <= places.size(); ++s) {
            const QString& name = places.at(s - 1);
            if (name.isEmpty())
                continue;
            const QString row = QString::number(firstRow + 2 * k);
            sheet.Range(u'A' + row)->SetValue(QString::number(k + 1));
            sheet.Range(u'B' + row)->SetValue(name);
            sheet.Range(u'H' + row)
                ->SetValue(QString::number(g) + QStringLiteral("組 - ") + QChar(u'A' + s - 1) + QStringLiteral("番"));
            ++k;
        }
    }
    if (k == 0)
        return;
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
}

void FormatBlock(SheetWorksheet& sheet, const QString& address)
{
    sheet.Range(address)->Merge();
    formatCells(sheet, address);
}
