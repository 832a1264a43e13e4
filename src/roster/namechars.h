// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

// The characters around a name in pasted text, as the paste reads them.

// The code point that starts at at, a surrogate pair taken whole.
char32_t CodePointAt(QStringView text, qsizetype at);
// The code point that ends just before at (at > 0).
char32_t CodePointBefore(QStringView text, qsizetype at);
// A kanji (々 among them) or a Latin letter of either width: a name that runs on into one is part of
// someone else's name.
bool ContinuesName(char32_t c);
// A name that ends at end runs on into such a character.
bool RunsOn(QStringView text, qsizetype end);
// A space of either width or a tab.
bool IsSpaceOrTab(QChar c);
