// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The day's draw changed after View: a late arrival, a no-show, a swap and undo, through the result
// window's menu, with the main window and the history following.
class TableChangeTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void change_showsTableListAndViewAgain_data();
    void change_showsTableListAndViewAgain();
    void leave_leavesItsNumberEmpty();
    void change_namesUnmetConditions_data();
    void change_namesUnmetConditions();
    void undo_stepsBackToFirstTable();
    void undo_stopsAtOldestKeptWithAWord();
    void combinedLimit_followsCount_data();
    void combinedLimit_followsCount();
    void history_keepsEachChangeAsVersion();
    void bringBack_viewShowsChangedTableAsLeft();
    void pick_okOnlyWithRightCount();
    void leave_lastOne_saysSoWithoutPick();
    void join_atLimit_refusedUnchanged();
    void dayChanges_basisOnce_weighedAsBefore();
};
