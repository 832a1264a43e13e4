// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The text as a find field compares it: spaces and tabs removed, width by NFKC, katakana as hiragana,
// case-folded. The member list's field and the seat page find people by the same key.
QString FindKey(const QString& text);
