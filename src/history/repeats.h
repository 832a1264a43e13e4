// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"

#include <QStringList>

// How hard the reordering looks: swaps tried in all, and swaps without a gain after which it starts
// again from a random order.
struct RepeatSearchBudget
{
    qint64 tries = 2'000'000;
    qint64 stall = 200'000;
};

// The pairs that the group builder would seat together in order and that also shared a group in
// previous. Names not in previous never count.
qint64 CountRepeats(const GroupTable& previous, const QStringList& order);

// The same names reordered so that as few pairs as possible repeat a group of previous; the search
// starts from order itself, tries swaps and random restarts within the budget, and keeps the best
// order found. The result is the same for the same seed.
QStringList AvoidRepeats(const GroupTable& previous, const QStringList& order, quint64 seed,
                         const RepeatSearchBudget& budget = {});
