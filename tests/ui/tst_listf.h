// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// The result window on its own, over a stand-in for the main window.
class ListFTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table_showsGroupsInOrder_data();
    void table_showsGroupsInOrder();
    void table_reportStyle();
    void menu_itemsInOrder();
    void menu_combinedSheetLimit_data();
    void menu_combinedSheetLimit();
    void copy_putsExactText_data();
    void copy_putsExactText();
    void print_callsBackWithKind_data();
    void print_callsBackWithKind();
    void wentOut_toldForEachWayOut_data();
    void wentOut_toldForEachWayOut();
    void largeView_opensFullScreenAndCloses_data();
    void largeView_opensFullScreenAndCloses();
    void rightPress_opensMenuOnRow();
    void menuKey_opensMenu();
    void escapeAndCloseItem_close_data();
    void escapeAndCloseItem_close();
    void resize_tableFillsClient();
};
