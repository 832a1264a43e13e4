// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

// What a print run or a PDF puts on paper; the values number the menu items.
enum class PrintKind
{
    GroupsAndLottery = 0, // "組合新": the group layout with the lottery below it
    Groups = 1,           // "組合せ"
    Lottery = 2,          // "アミダ"
};

inline constexpr PrintKind PrintKinds[] = {PrintKind::GroupsAndLottery, PrintKind::Groups, PrintKind::Lottery};

// Groups and lottery share one sheet only up to this many participants.
inline constexpr int CombinedSheetLimit = 20;
