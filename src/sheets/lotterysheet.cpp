// Tavlo — draws the day's groupings of a competition.
#include "lotterysheet.h"

#include "sheetworksheet.h"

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
    for (int b = 1; b <= 2 * k; b += 2) {
        const QString top = QString::number(firstRow + b - 1);
        const QString bottom = QString::number(firstRow + b);
        FormatBlock(sheet, QStringLiteral("A%1:A%2").arg(top, bottom));
        FormatBlock(sheet, QStringLiteral("B%1:C%2").arg(top, bottom));
        FormatBlock(sheet, QStringLiteral("H%1:I%2").arg(top, bottom));
        sheet.Range(QStringLiteral("B%1:H%1").arg(top))->SetBorderLineStyle(XlBorder::Bottom, XlLineStyle::Continuous);
    }
}

void FormatBlock(SheetWorksheet& sheet, const QString& address)
{
    const auto range = sheet.Range(address);
    range->Merge();
    if (address.contains(u'H') || address.contains(u'A'))
        range->SetHorizontalAlignment(XlHAlign::Center);
    range->SetVerticalAlignment(XlVAlign::Center);
    range->SetBordersLineStyle(XlLineStyle::Continuous);
}
