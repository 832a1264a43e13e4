// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// Rows inserted into and copied within the in-memory sheet model.
class SheetRowsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertRows_movesEverythingBelowDown();
    void insertRows_pastLastRow_raisesAndKeepsSheet();
    void printTitles_followInsertedAndDeletedRows_data();
    void printTitles_followInsertedAndDeletedRows();
    void insertRowCopies_copiesTextsFormatsHeightAndMerges();
    void insertRowCopies_mergeLeavingTheRow_raisesAndKeepsSheet();
    void copyRow_overPartOfAMerge_raises();
    void copyRow_copiesChangeApart();
    void write_offTheSheet_raisesAndKeepsSheet_data();
    void write_offTheSheet_raisesAndKeepsSheet();
};
