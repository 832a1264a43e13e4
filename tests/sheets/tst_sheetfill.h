// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The group and lottery layouts written into the real template through the built-in engine.
class SheetFillTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupSheet_fillsRowsAndDeletesTheRest_data();
    void groupSheet_fillsRowsAndDeletesTheRest();
    void groupSheet_clearsOnlyB5ToI11();
    void groupSheet_blankPlacesWriteEmptyText();
    void gap_keepsNumbersOnBothSheets();
    void lottery_formatsOneBlockPerParticipant();
    void lottery_skipsBlankPlaces();
    void lottery_lastBlockEndsAtRow51();
    void lottery_sameCellsAsBlockByBlock_data();
    void lottery_sameCellsAsBlockByBlock();
    void lottery_groupOfThreeRunsAToC();
    void lottery_namesStayText();
    void formatBlock_centresAcrossOnlyForAOrH_data();
    void formatBlock_centresAcrossOnlyForAOrH();
    void styleEdits_eachKindItsOwn();
};
