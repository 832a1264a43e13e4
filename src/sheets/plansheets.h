// The sheets of a plan of rounds: the schedule, one row a player and one column a round.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"
#include "planevent.h"
#include "writtencells.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>

class SheetWorksheet;

// The sheet of the template that the schedule fills.
inline constexpr char16_t ScheduleSheetName[] = u"組合せ表";
// The most rounds the schedule's frame has columns for.
constexpr int ScheduleRounds = 15;

// The players of rounds, each once, in the order the rounds first seat them.
QStringList PlayersOf(const QList<GroupTable>& rounds);

// "3-B": the table and the seat of name in round, empty when the round does not seat them.
QString TableSeat(const GroupTable& round, const QString& name);

// Writes the schedule: the event's heading in A2, round captions from C4 on, and from row 5 one row a
// player in the order of players, as the participant list reads (number in A, name in B, each round's
// `組-席` from C), growing the frame's row 5 by copies; lines around the block written. Raises
// SheetError beyond ScheduleRounds rounds.
WrittenCells FillScheduleSheet(SheetWorksheet& sheet, const QList<GroupTable>& rounds, const QStringList& players,
                               const PlanEvent& event);

// The seat page's code as the plan's sheets print it: a PNG picture of the code with its URL under it,
// and its size on paper in points. Empty while the page is not served: the sheets show no code.
struct SeatCode
{
    QByteArray png;
    QSizeF size;

    bool isEmpty() const { return png.isEmpty(); }
};

// The sheet of the template that the tables of every round fill.
inline constexpr char16_t RoundTablesSheetName[] = u"卓組表";

// Writes every round's tables: the event's heading in A2, then a block a round (its caption, the
// heading row 卓 A B C D, one row a table), grown by copies of the frame's rows 4 to 6. A seat code
// stands at the right of the heading row, which grows to hold it; the heading rows are printed again
// at the top of every page, and the code with them.
WrittenCells FillRoundTablesSheet(SheetWorksheet& sheet, const QList<GroupTable>& rounds, const PlanEvent& event,
                                  const SeatCode& code = {});

// The sheet of the template that the players' slips fill, and how many rounds a slip holds.
inline constexpr char16_t SlipsSheetName[] = u"個人票";
constexpr int SlipRounds = 16;

// Writes one slip a player, in the order of players, two across and four down a page (the frame's rows
// 1 to 11, copied for each further pair): the name, the event's heading, and each round's caption with
// its `組-席` (rounds 1 to 8 in the left pair of columns, 9 to 16 in the right), cut lines between.
// Raises SheetError beyond SlipRounds rounds. A seat code goes on every slip, in the right pair of
// columns, when no round is written there (SlipCodeRounds rounds at most).
WrittenCells FillSlipsSheet(SheetWorksheet& sheet, const QList<GroupTable>& rounds, const QStringList& players,
                            const PlanEvent& event, const SeatCode& code = {});
constexpr int SlipCodeRounds = 8;

// Writes the event's heading into the date cell of the plain group sheet ("組合せ", G2) when it has one.
WrittenCells FillEventHeading(SheetWorksheet& sheet, const PlanEvent& event);
