// Tavlo — draws the day's groupings of a competition.
#include "groupsheet.h"

#include "sheetworksheet.h"

namespace {
constexpr int firstGroupRow = 5;
constexpr int lastTemplateRow = 15;
} // namespace

void FillGroupSheet(SheetWorksheet& sheet, const GroupTable& groups)
{
    sheet.Range(QStringLiteral("B5:I11"))->ClearContents();
    const int count = int(groups.size());
    for (int r = 1; r <= count; ++r) {
        const QStringList& places = groups.at(r - 1).places;
        for (int s = 1; s <= places.size(); ++s) {
            const QString address = QChar(u'A' + 2 * s) + QString::number(r + firstGroupRow - 1);
            sheet.Range(address)->SetValue(places.at(s - 1));
        }
    }
    if (count + firstGroupRow <= lastTemplateRow)
        sheet.DeleteRows(QStringLiteral("%1:%2").arg(count + firstGroupRow).arg(lastTemplateRow));
}
