// The sheets of a plan of rounds: the schedule, one row a player and one column a round.
// SPDX-License-Identifier: MIT
#include "plansheets.h"

#include "celladdress.h"
#include "sheeterror.h"
#include "sheetrange.h"
#include "sheetworksheet.h"
#include "xlconstants.h"

#include <QRectF>
#include <QSet>

#include <algorithm>

namespace {

constexpr int HeadingRow = 4;
constexpr int FirstPlayerRow = 5;
constexpr int FirstRoundColumn = 3; // C

QString column(int number)
{
    return ColumnName(number);
}

} // namespace

QStringList PlayersOf(const QList<GroupTable>& rounds)
{
    QStringList players;
    QSet<QString> seen;
    for (const GroupTable& round : rounds) {
        for (const GroupRow& row : round) {
            for (const QString& name : row.places) {
                if (!name.isEmpty() && !seen.contains(name)) {
                    seen.insert(name);
                    players.append(name);
                }
            }
        }
    }
    return players;
}

QString TableSeat(const GroupTable& round, const QString& name)
{
    for (const GroupRow& row : round) {
        const qsizetype seat = row.places.indexOf(name);
        if (seat >= 0 && !name.isEmpty())
            return QStringLiteral("%1-%2").arg(row.number, QChar(u'A' + int(seat)));
    }
    return {};
}

WrittenCells FillScheduleSheet(SheetWorksheet& sheet, const QList<GroupTable>& rounds, const QStringList& players,
                               const PlanEvent& event)
{
    if (rounds.size() > ScheduleRounds)
        throw SheetError(QStringLiteral("組合せ表に入るのは %1 回戦までです（%2 回戦あります）。")
                             .arg(ScheduleRounds)
                             .arg(rounds.size()));
    WrittenCells written;
    const QString heading = EventHeading(event);
    sheet.Range(QStringLiteral("A2"))->SetValue(heading);
    written.add(2, 1, heading);
    const int last = FirstRoundColumn + int(rounds.size()) - 1;
    for (int r = 0; r < rounds.size(); ++r) {
        const QString caption = RoundCaption(r);
        sheet.Range(column(FirstRoundColumn + r) + QString::number(HeadingRow))->SetValue(caption);
        written.add(HeadingRow, FirstRoundColumn + r, caption);
    }
    if (players.size() > 1) {
        sheet.InsertRowCopies(QStringLiteral("%1:%1").arg(FirstPlayerRow),
                              QStringLiteral("%1:%2").arg(FirstPlayerRow + 1).arg(FirstPlayerRow + players.size() - 1));
    }
    for (int p = 0; p < players.size(); ++p) {
        const int row = FirstPlayerRow + p;
        const QString number = QString::number(p + 1);
        sheet.Range(QStringLiteral("A%1").arg(row))->SetValue(number);
        written.add(row, 1, number);
        sheet.Range(QStringLiteral("B%1").arg(row))->SetValue(players.at(p));
        written.add(row, 2, players.at(p));
        for (int r = 0; r < rounds.size(); ++r) {
            const QString cell = TableSeat(rounds.at(r), players.at(p));
            sheet.Range(column(FirstRoundColumn + r) + QString::number(row))->SetValue(cell);
            written.add(row, FirstRoundColumn + r, cell);
        }
    }
    // Lines around every cell of the block in use; the frame's unused round columns stay bare.
    const int lastRow = FirstPlayerRow + std::max(int(players.size()), 1) - 1;
    sheet.Range(QStringLiteral("A%1:%2%3").arg(HeadingRow).arg(column(last)).arg(lastRow))
        ->SetBordersLineStyle(XlLineStyle::Continuous);
    return written;
}

WrittenCells FillRoundTablesSheet(SheetWorksheet& sheet, const QList<GroupTable>& rounds, const PlanEvent& event,
                                  const SeatCode& code)
{
    constexpr int CaptionRow = 4;
    constexpr int HeadRow = 5;
    constexpr int TableRow = 6;
    // The template's last column (E), at whose right edge the code stands.
    constexpr double LastColumnWidth = 112;
    WrittenCells written;
    const QString heading = EventHeading(event);
    sheet.Range(QStringLiteral("A2"))->SetValue(heading);
    written.add(2, 1, heading);
    if (!code.isEmpty()) {
        constexpr double Gap = 3;
        sheet.Range(QStringLiteral("A2"))->SetRowHeight(code.size.height() + 2 * Gap);
        sheet.AddPicture(QStringLiteral("E2"), code.png,
                         QRectF(QPointF(std::max(0.0, LastColumnWidth - code.size.width() - Gap), Gap), code.size));
    }
    int row = CaptionRow;
    for (int r = 0; r < rounds.size(); ++r) {
        const GroupTable& round = rounds.at(r);
        if (r > 0) {
            // The next block below the last, from the frame's own rows (caption, heading, a table).
            sheet.InsertRowCopies(QStringLiteral("%1:%1").arg(CaptionRow), QStringLiteral("%1:%1").arg(row));
            sheet.InsertRowCopies(QStringLiteral("%1:%1").arg(HeadRow), QStringLiteral("%1:%1").arg(row + 1));
            sheet.InsertRowCopies(QStringLiteral("%1:%1").arg(TableRow), QStringLiteral("%1:%1").arg(row + 2));
        }
        if (round.size() > 1)
            sheet.InsertRowCopies(QStringLiteral("%1:%1").arg(row + 2),
                                  QStringLiteral("%1:%2").arg(row + 3).arg(row + 1 + round.size()));
        const QString caption = RoundCaption(r);
        sheet.Range(QStringLiteral("A%1").arg(row))->SetValue(caption);
        written.add(row, 1, caption);
        for (int t = 0; t < round.size(); ++t) {
            const int at = row + 2 + t;
            sheet.Range(QStringLiteral("A%1").arg(at))->SetValue(round.at(t).number);
            written.add(at, 1, round.at(t).number);
            for (int place = 0; place < 4; ++place) {
                const QString name = round.at(t).places.value(place);
                sheet.Range(column(2 + place) + QString::number(at))->SetValue(name);
                written.add(at, 2 + place, name);
            }
        }
        row += 2 + std::max(int(round.size()), 1);
    }
    return written;
}

WrittenCells FillSlipsSheet(SheetWorksheet& sheet, const QList<GroupTable>& rounds, const QStringList& players,
                            const PlanEvent& event, const SeatCode& code)
{
    // The template's right pair of columns of a slip (C and D) and its round rows (3 to 10).
    constexpr double CodeAreaWidth = 62 + 52;
    constexpr double CodeAreaHeight = 8 * 17;
    constexpr int BlockRows = 11;
    constexpr int RoundRows = 8;
    constexpr int RightSlip = 6; // the right slip's columns start 6 after the left's (A → G)
    if (rounds.size() > SlipRounds)
        throw SheetError(
            QStringLiteral("個人票に入るのは %1 回戦までです（%2 回戦あります）。").arg(SlipRounds).arg(rounds.size()));
    const int blocks = int((players.size() + 1) / 2);
    // The frame's block, row by row, below itself for each further pair of slips.
    for (int b = 1; b < blocks; ++b) {
        for (int row = 1; row <= BlockRows; ++row) {
            const int to = b * BlockRows + row;
            sheet.InsertRowCopies(QStringLiteral("%1:%1").arg(row), QStringLiteral("%1:%1").arg(to));
        }
    }
    WrittenCells written;
    const QString heading = EventHeading(event);
    const auto put = [&](int row, int at, const QString& text) {
        sheet.Range(column(at) + QString::number(row))->SetValue(text);
        written.add(row, at, text);
    };
    for (int i = 0; i < players.size(); ++i) {
        const int top = (i / 2) * BlockRows + 1;
        const int left = 1 + (i % 2) * RightSlip;
        put(top, left, players.at(i) + QStringLiteral(" さん"));
        put(top + 1, left, heading);
        for (int r = 0; r < rounds.size(); ++r) {
            const int row = top + 2 + r % RoundRows;
            const int at = left + 2 * (r / RoundRows);
            put(row, at, RoundCaption(r));
            put(row, at + 1, TableSeat(rounds.at(r), players.at(i)));
        }
        if (!code.isEmpty() && rounds.size() <= SlipCodeRounds) {
            const QPointF corner(std::max(0.0, (CodeAreaWidth - code.size.width()) / 2),
                                 std::max(0.0, (CodeAreaHeight - code.size.height()) / 2));
            sheet.AddPicture(column(left + 2) + QString::number(top + 2), code.png, QRectF(corner, code.size));
        }
    }
    return written;
}

WrittenCells FillEventHeading(SheetWorksheet& sheet, const PlanEvent& event)
{
    WrittenCells written;
    const QString heading = EventHeading(event);
    if (heading.isEmpty())
        return written;
    sheet.Range(QStringLiteral("G2"))->SetValue(heading);
    written.add(2, 7, heading);
    return written;
}
