// The sheets of a plan of rounds: the schedule, one row a player and one column a round.
// SPDX-License-Identifier: MIT
#include "plansheets.h"

#include "celladdress.h"
#include "sheeterror.h"
#include "sheetrange.h"
#include "sheetworksheet.h"
#include "xlconstants.h"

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
