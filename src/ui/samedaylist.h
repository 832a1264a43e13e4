// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>

class Roster;
struct ExitList;

// Puts the list kept at exit back into the empty participant list, in its order (members and
// walk-ins as kept), when it was kept on now's local date: a window closed by mistake costs nothing,
// while an older list waits for 前回の参加者を戻す. Returns the line that says so for the count's
// tooltip, or nothing when no list came back. Raises ListFullError past the list's limit, with the
// names that fitted listed.
QString RestoreSameDayList(Roster& roster, const ExitList& atExit, const QDateTime& now);
