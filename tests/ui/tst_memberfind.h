// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The member list's find field, driven through the main window's keys.
class MemberFindTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ctrlF_opensFieldOnListBottom_layoutKept();
    void typing_findsByNameOrReading_data();
    void typing_findsByNameOrReading();
    void notFound_shownCurrentKept();
    void characterTypedInList_opensFieldWithIt_data();
    void characterTypedInList_opensFieldWithIt();
    void inputMethodText_inListAndField();
    void enter_addsToSelection_enablesAdd();
    void f3_nextPreviousWrap_data();
    void f3_nextPreviousWrap();
    void escape_closesFieldNotProgram();
    void leavingField_closesIt();
    void match_scrolledClearOfField_data();
    void match_scrolledClearOfField();
    void listChanged_keysRebuilt();
};
