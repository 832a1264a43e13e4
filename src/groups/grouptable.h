// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One group: its number as text and its three or four set places A to D. A blank place holds empty
// text but is still set.
struct GroupRow
{
    QString number;
    QStringList places;

    bool operator==(const GroupRow&) const = default;
};

using GroupTable = QList<GroupRow>;
