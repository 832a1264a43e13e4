// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"

// A table written as groups of letters, e.g. {"abcd", "efg"}; "-" is a blank place.
inline GroupTable draw(const QStringList& groups)
{
    GroupTable table;
    for (const QString& group : groups) {
        GroupRow row;
        row.number = QString::number(table.size() + 1);
        for (const QChar c : group)
            row.places.append(c == u'-' ? QString() : QString(c));
        table.append(row);
    }
    return table;
}
