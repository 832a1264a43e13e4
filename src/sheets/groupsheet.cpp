// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "groupsheet.h"

#include "sheeterror.h"
#include "sheetworksheet.h"

namespace {
constexpr int firstGroupRow = 5;
constexpr int lastTemplateRow = 15;
constexpr int templateGroups = lastTemplateRow - firstGroupRow + 1;

// Gives every group past the template's own rows a copy of the frame's last row, inserted above
// whatever follows the frame, with its group number in column A.
void growFrame(SheetWorksheet& sheet, int count)
{
    const QString numberCell = QStringLiteral("A%1").arg(lastTemplateRow);
    if (sheet.Range(numberCell)->Value().trimmed() != QString::number(templateGroups))
        throw SheetError(QStringLiteral("組の枠の最終行が見つかりません (%1 に組番号 %2 がありません)。"
                                        "%3〜%4 行目に組 1〜%2 の枠があるテンプレートを使ってください。")
                             .arg(numberCell)
                             .arg(templateGroups)
                             .arg(firstGroupRow)
                             .arg(lastTemplateRow));
    const QString added = QStringLiteral("%1:%2").arg(lastTemplateRow + 1).arg(count + firstGroupRow - 1);
    sheet.InsertRowCopies(QStringLiteral("%1:%1").arg(lastTemplateRow), added);
    for (int r = templateGroups + 1; r <= count; ++r)
        sheet.Range(QStringLiteral("A%1").arg(r + firstGroupRow - 1))->SetValue(QString::number(r));
}

} // namespace

void FillGroupSheet(SheetWorksheet& sheet, const GroupTable& groups)
{
    sheet.Range(QStringLiteral("B5:I11"))->ClearContents();
    const int count = int(groups.size());
    if (count > templateGroups)
        growFrame(sheet, count);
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
