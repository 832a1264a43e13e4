// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "drawconditions.h"
#include "grouptable.h"

#include <QList>
#include <QString>

class SeasonWeights;

// A drawn table changed after the draw, and what the change cost.
struct DayEdit
{
    GroupTable table;
    // Seated people (in the table before and after) who sit in another group than before.
    int moved = 0;
    // The conditions of the day that the changed table cannot meet.
    DrawConditions unmet;
};

// name joins table: the group sizes become those the group builder gives for the new count, and as few
// seated people as can be (at most two) change group; among those changes the one that meets the most
// conditions and then weighs least against season (newest first) is taken. People who stay keep their
// tablemates and, where they can, their group number and position. name must not be in table.
DayEdit JoinDraw(const GroupTable& table, const QString& name, const QList<GroupTable>& season,
                 const DrawConditions& conditions);
// The same weighed by weights made once for the day, which know everyone of table and name.
DayEdit JoinDraw(const GroupTable& table, const QString& name, const SeasonWeights& weights,
                 const DrawConditions& conditions);

// name leaves table likewise (at most three seated people change group). An empty table stays when the
// last one leaves. name must be in table.
DayEdit LeaveDraw(const GroupTable& table, const QString& name, const QList<GroupTable>& season,
                  const DrawConditions& conditions);
DayEdit LeaveDraw(const GroupTable& table, const QString& name, const SeasonWeights& weights,
                  const DrawConditions& conditions);

// a and b change places; nobody else moves. Both must be in table.
DayEdit SwapPlaces(const GroupTable& table, const QString& a, const QString& b, const DrawConditions& conditions);

// How many people sitting in both tables sit with other tablemates' group in after: the least number of
// them that must change group to turn before's groups into after's.
int MovedBetween(const GroupTable& before, const GroupTable& after);
