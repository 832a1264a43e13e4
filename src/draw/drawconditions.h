// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the organiser asks of every grouping, kept between runs: two people never in one group, two or
// three people always in one, or a person always in the group of a number.
struct DrawCondition
{
    // Kept as these numbers in the history, so the values never change.
    enum class Kind : int
    {
        Apart = 1,    // 別の組: exactly two people
        Together = 2, // 同じ組: two or three people
        Fixed = 3     // 固定: one person and a group number
    };
    Kind kind = Kind::Apart;
    QStringList people;
    int group = 0; // only for Fixed, 1-based

    bool operator==(const DrawCondition&) const = default;
};

using DrawConditions = QList<DrawCondition>;

// The condition as the windows and messages show it, e.g. "別の組：田中 太郎・山田 花子", "固定：田中 太郎 → 3 組".
QString ConditionText(const DrawCondition& condition);

// Why added cannot stand beside kept (a contradiction, a person named twice, a group of more than four
// that must sit together, a group number below 1, a kind with the wrong number of people): the reason
// as the user reads it; empty when it can.
QString ConditionConflict(const DrawConditions& kept, const DrawCondition& added);

// The conditions that concern today: every one whose people all take part (the others are left for
// another day, not lost).
DrawConditions ConditionsFor(const DrawConditions& kept, const QStringList& participants);

// The conditions of today that table does not meet, in kept order.
DrawConditions UnmetConditions(const GroupTable& table, const DrawConditions& today);
