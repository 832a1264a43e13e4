// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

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
bool IsHan(char32_t c);
bool IsLatinLetter(char32_t c);
// A name starting at start is the end of a longer word when the character before it is of the same
// script: 石田中 holds no 田中, while 1位：田中 and xx田中 do.
bool RunsInto(QStringView text, qsizetype start);
// Hiragana, katakana (ー among them) or half-width katakana.
bool IsKana(char32_t c);
// The variant kanji that people write for one another's names, each to the form it is matched by
// (髙 → 高, 﨑 → 崎, 𠮷 → 吉, a compatibility ideograph to its unified one). Only for matching: the
// member's own spelling is what is added.
char32_t FoldVariant(char32_t c);
// text without spaces, its variant kanji folded; at[i] is where unit i of out stands in text.
void FoldName(QStringView text, QString& out, std::vector<qsizetype>& at);
QString FoldKey(QStringView name);
// Where the text of the folded units before to ends in the text FoldName read.
qsizetype EndIn(QStringView text, const std::vector<qsizetype>& at, qsizetype to);
// Kana of any width and kind as one hiragana key, without spaces; empty when text holds anything else.
QString KanaKey(QStringView text);
