// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "lotterysheet.h"

#include "builtinworksheet.h"
#include "sheet.h"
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

// The same cells for the built-in engine, written into its sheet directly: each distinct format is
// edited and interned once, and the cells take it by index.
void fillBuiltin(Sheet& sheet, const GroupTable& groups, int firstRow, int blocks, WrittenCells& written)
{
    enum Part
    {
        Number,     // A: centred both ways, boxed
        Name,       // B, C: centred vertically, boxed
        Assignment, // H, I: centred both ways, boxed
        Line,       // D to G of the top row: the line at mid-height
        Parts
    };
    CellBorder line;
    line.line = BorderLine::Continuous;
    QHash<int, int> edited[Parts];
    auto formatted = [&](int row, int column, Part part, bool topRow) {
        sheet.restyle(row, column, [&](int base) {
            const auto found = edited[part].constFind(base * 2 + int(topRow));
            if (found != edited[part].constEnd())
                return found.value();
            CellStyle style = sheet.styleAt(base);
            if (part != Line) {
                if (part != Name)
                    style.horizontal = HorizontalAlign::Center;
                style.vertical = VerticalAlign::Center;
                style.borders.fill(line);
            }
            if (topRow && column >= 2 && column <= 8)
                style.border(Edge::Bottom) = line;
            const int index = sheet.internStyle(style);
            edited[part].insert(base * 2 + int(topRow), index);
            return index;
        });
    };

    sheet.reserveRows(firstRow + 2 * blocks - 1);
    int k = 0;
    for (int g = 1; g <= groups.size(); ++g) {
        const QStringList& places = groups.at(g - 1).places;
        for (int s = 1; s <= places.size(); ++s) {
            if (places.at(s - 1).isEmpty())
                continue;
            const int top = firstRow + 2 * k;
            const QString number = QString::number(k + 1);
            const QString assignment =
                QString::number(g) + QStringLiteral("組 - ") + QChar(u'A' + s - 1) + QStringLiteral("番");
            sheet.setText(top, 1, number);
            sheet.setText(top, 2, places.at(s - 1));
            sheet.setText(top, 8, assignment);
            written.add(top, 1, number);
            written.add(top, 2, places.at(s - 1));
            written.add(top, 8, assignment);
            ++k;
        }
    }
    for (int b = 0; b < k; ++b) {
        const int top = firstRow + 2 * b;
        for (const int row : {top, top + 1}) {
            const bool topRow = row == top;
            formatted(row, 1, Number, topRow);
            formatted(row, 2, Name, topRow);
            formatted(row, 3, Name, topRow);
            formatted(row, 8, Assignment, topRow);
            formatted(row, 9, Assignment, topRow);
        }
        for (int column = 4; column <= 7; ++column)
            formatted(top, column, Line, true);
        sheet.merge(CellRect{top, 1, top + 1, 1});
        sheet.merge(CellRect{top, 2, top + 1, 3});
        sheet.merge(CellRect{top, 8, top + 1, 9});
    }
}

} // namespace

WrittenCells FillLotterySheet(SheetWorksheet& sheet, const GroupTable& groups, int firstRow)
{
    WrittenCells written;
    if (auto* builtin = dynamic_cast<BuiltinWorksheet*>(&sheet)) {
        int blocks = 0;
        for (const GroupRow& group : groups)
            blocks += int(group.places.size());
        fillBuiltin(builtin->sheet(), groups, firstRow, blocks, written);
        return written;
    }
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
