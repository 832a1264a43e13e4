// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "samedaylist.h"

#include "drawhistory.h"
#include "reuse.h"
#include "roster.h"

QString RestoreSameDayList(Roster& roster, const ExitList& atExit, const QDateTime& now)
{
    NameList& play = roster.lstPlay();
    if (play.count() > 0 || !atExit.taken.isValid() || atExit.taken.toLocalTime().date() != now.toLocalTime().date())
        return {};
    const QStringList names = ListableNames(atExit.names);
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
