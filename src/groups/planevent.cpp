// The event a plan of rounds belongs to: its name and date, as the sheets' headers show them.
// SPDX-License-Identifier: MIT
#include "planevent.h"

#include <QStringList>

QString RoundCaption(int round)
{
    return QStringLiteral("第 %1 回戦").arg(round + 1);
}

QString EventHeading(const PlanEvent& event)
{
    QStringList parts;
    if (!event.name.trimmed().isEmpty())
        parts.append(event.name.trimmed());
    if (event.date.isValid())
        parts.append(
            QStringLiteral("%1年%2月%3日").arg(event.date.year()).arg(event.date.month()).arg(event.date.day()));
    return parts.join(QChar(0x3000));
}
