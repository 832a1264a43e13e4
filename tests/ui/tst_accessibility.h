// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

// What a screen reader and a keyboard user meet in the windows, and how the colours read on light and
// dark themes.
class AccessibilityTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_sayWhatControlsDo_data();
    void names_sayWhatControlsDo();
    void descriptions_tellMainCommandsApart();
    void scratchList_notInTree();
    void count_announcesChanges();
    void menus_namedInJapanese_data();
    void menus_namedInJapanese();
    void previewToolbar_takesFocusInOrder();
    void shiftF10_opensPopupMenu_data();
    void shiftF10_opensPopupMenu();
    void colours_readUnderPalette_data();
    void colours_readUnderPalette();
    void count_recoloursOnPaletteChange();
};
