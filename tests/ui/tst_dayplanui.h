// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The plan of a day's rounds through the windows: the plan window, the result window's rounds, the copy
// of the whole plan and the room view's rounds.
class DayPlanUiTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void planWindow_buildsEveryRoundAndMovesBetweenThem();
    void planWindow_cancel_showsNothing();
    void planItem_needsParticipants();
    void copy_givesEveryRoundAsABlock();
    void roomView_movesBetweenRounds();
    void pastDraws_showTheEventAsOneRowOpenedAtAnyRound();
    void sheets_scheduleAndARoundWithTheEventHeading();
    void noShowAtRoundK_replansTheRestAndUndoes();
    void swapAtRoundK_changesThatRoundOnly();
};
