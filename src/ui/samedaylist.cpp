// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "samedaylist.h"

#include "drawhistory.h"
#include "namecleaner.h"
#include "roster.h"

#include <QSet>

QString RestoreSameDayList(Roster& roster, const ExitList& atExit, const QDateTime& now)
{
    NameList& play = roster.lstPlay();
    if (play.count() > 0 || !atExit.taken.isValid() || atExit.taken.toLocalTime().date() != now.toLocalTime().date())
        return {};
    // The history file is outside input: an edited one may hold a person twice or a name no list takes.
    QStringList names;
    QSet<QString> seen;
    names.reserve(atExit.names.size());
    for (const QString& kept : atExit.names) {
        QString name = WalkInName(kept);
        if (name.isEmpty())
            continue;
        QString person = PersonKey(name);
        if (!seen.contains(person)) {
            seen.insert(std::move(person));
            names.append(std::move(name));
        }
    }
    if (names.isEmpty())
        return {};
    try {
        play.appendAll(names);
    } catch (const ListFullError&) {
        roster.Refresh();
        throw;
    }
    roster.Refresh();
    return QStringLiteral("終了時の参加者（%1）を戻しました")
        .arg(atExit.taken.toLocalTime().toString(QStringLiteral("HH:mm")));
}
