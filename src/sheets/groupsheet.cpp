// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "groupsheet.h"

#include "sheeterror.h"
#include "sheetworksheet.h"

#include <QRegularExpression>

#include <algorithm>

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

// The names go into the template's frame of numbered group rows. A frame emptied of every number
// would print bare names; one missing a number here and there is the user's own layout.
void checkNotEmpty(SheetWorksheet& sheet, int count)
{
    const int rows = std::min(count, templateGroups);
    for (int r = 1; r <= rows; ++r) {
        const QString cell = QStringLiteral("A%1").arg(r + firstGroupRow - 1);
        // A number alone or with words around it: "1", "1組", "第１組".
        const QString text = sheet.Range(cell)->Value().normalized(QString::NormalizationForm_KC);
        if (QRegularExpression(QStringLiteral("(^|\\D)%1(\\D|$)").arg(r)).match(text).hasMatch())
            return;
    }
    if (rows > 0)
        throw SheetError(QStringLiteral("組の表が空です（A%1〜A%2 に組番号がありません）。"
                                        "%1〜%3 行目に組 1〜%4 の枠があるテンプレートを使ってください。")
                             .arg(firstGroupRow)
                             .arg(rows + firstGroupRow - 1)
                             .arg(lastTemplateRow)
                             .arg(templateGroups));
}

} // namespace

WrittenCells FillGroupSheet(SheetWorksheet& sheet, const GroupTable& groups)
{
    const int count = int(groups.size());
    checkNotEmpty(sheet, count);
    sheet.Range(QStringLiteral("B5:I11"))->ClearContents();
    if (count > templateGroups)
        growFrame(sheet, count);
    WrittenCells written;
    for (int r = 1; r <= count; ++r) {
        const QStringList& places = groups.at(r - 1).places;
        for (int s = 1; s <= places.size(); ++s) {
            const int row = r + firstGroupRow - 1;
            const QString address = QChar(u'A' + 2 * s) + QString::number(row);
            sheet.Range(address)->SetValue(places.at(s - 1));
            written.add(row, 1 + 2 * s, places.at(s - 1));
        }
    }
    if (count + firstGroupRow <= lastTemplateRow)
        sheet.DeleteRows(QStringLiteral("%1:%2").arg(count + firstGroupRow).arg(lastTemplateRow));
    return written;
}
