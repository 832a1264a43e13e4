// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The main window driven through its controls, with a scripted host.
class TavloFTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in declaration order. A slot whose name ends in _data is not
    // a test itself: it fills a table, and the slot of the same name without the suffix then runs
    // once for each row. The two names have to change together, or QFETCH finds no column to read.
    void layout_matchesTwipsTable_data();
    void layout_matchesTwipsTable();
    void window_opensAtTableSizeWithSharedModels();
    void grown_listsTakeGrowthOthersKeepEdges_data();
    void grown_listsTakeGrowthOthersKeepEdges();
    void shrunk_neverBelowOpeningSize();
    void windowSize_restoredWhenUsable_data();
    void windowSize_restoredWhenUsable();
    // With no _data partner this slot runs once, with no table behind it.
    void windowSize_storedAtCloseWhenChanged();
    void accessKeys_focusHeadedControl_data();
    void accessKeys_focusHeadedControl();
    void accessKeys_inPathField_neverType_data();
    void accessKeys_inPathField_neverType();
    void rightClick_participants_keepsSelection();
    void startUp_readsStoredFile_data();
    void startUp_readsStoredFile();
    void outOfMemory_stopMessageAndListsKept();
    void availability_followsClicksKeysAndCommands();
    void eachUserAction_refreshesOnce();
    void other_addsTypedNameOnly_data();
    void other_addsTypedNameOnly();
    void clear_asksFirst_data();
    void clear_asksFirst();
    void paste_addsNamedMembers();
    void fullList_showsLimitMessage();
    void shuffle_hidesListUnderWaitCursor();
    void shuffle_droppedSelection_disablesDel();
    void view_withoutParticipants_opensNothing();
    void view_showsCurrentOrder_recountedEachOpening();
    void view_resultPrintsAndSavesThroughTheCallbacks();
    void version_opensModalBox();
    void close_storesPath_data();
    void close_storesPath();
    void typedPath_storedAtExit_readNextStart();
    void emptiedPath_nextStartKeepsBuiltIns();
    void settingFailures_toldProgramStartsAndCloses();
    void chooseFile_storesChoiceOnly_data();
    void chooseFile_storesChoiceOnly();
    void read_replacesMembers_dropsSelection();
    // No slot is called init or cleanup, so Qt Test itself resets nothing between two tests or
    // between two rows of a table. State kept outside the objects of one test passes on to the
    // next.
    void keyboardOnly_wholeDrawing();
};
