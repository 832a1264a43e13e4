// The changes made to the day's draw after it was drawn, and what they are weighed against.
// SPDX-License-Identifier: MIT
#pragma once

#include "drawconditions.h"
#include "grouptable.h"

#include <QList>
#include <QStringList>

#include <functional>

struct DayEdit;

// What a change of the table weighs: the season of the people concerned (the kept draws that count,
// newest first) and the kept conditions.
struct ChangeBasis
{
    QList<GroupTable> season;
    DrawConditions conditions;
};
using ChangeBasisSource = std::function<ChangeBasis(const QStringList& people)>;

// The people of a table in its order, blank places left out.
QStringList PeopleOf(const GroupTable& groups);

// The day's draw as the changes leave it: a late arrival, a no-show, a swap, each weighed as the
// day's functions in dayedit.h weigh it and taken as the table from then on.
class DayChanges
{
public:
    DayChanges(GroupTable table, ChangeBasisSource basis);

    const GroupTable& table() const { return m_table; }
    // name joins (not seated yet).
    DayEdit join(const QString& name);
    // name leaves (seated).
    DayEdit leave(const QString& name);
    // a and b change places (both seated).
    DayEdit swap(const QString& a, const QString& b);
    // table stands in place of the one the changes left, as an undo brings it back.
    void setTable(GroupTable table);

private:
    GroupTable m_table;
    ChangeBasisSource m_basis;
};
