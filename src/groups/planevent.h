// The event a plan of rounds belongs to: its name and date, as the sheets' headers show them.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QString>

struct PlanEvent
{
    QString name;
    QDate date;

    bool isEmpty() const { return name.trimmed().isEmpty() && !date.isValid(); }
    bool operator==(const PlanEvent&) const = default;
};

// "第 3 回戦": round is 0-based.
QString RoundCaption(int round);

// The event as a sheet's header and the window show it: "春季大会　2027年1月4日", the name or the date
// alone when the other is not set; empty when neither is.
QString EventHeading(const PlanEvent& event);
