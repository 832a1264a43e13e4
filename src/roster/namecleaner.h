// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

// The longest name a list takes, in UTF-16 code units: a name longer than that is a stray line or a
// mistake, and would make every window that shows it slow.
constexpr qsizetype MaxNameLength = 256;

// The name as it is stored: each run of control characters (C0, DEL, C1; tab, CR and LF among them)
// becomes one space, so that no name can add a column or a row to copied text; the result is NFC, so
// that the composed and decomposed spellings of one name are one name.
QString CleanName(QStringView text);

// True when text holds nothing but white space (empty text included).
bool IsBlankName(QStringView text);

// text without the ASCII and ideographic spaces around it.
QStringView TrimSpaces(QStringView text);

// The name of a walk-in as typed: cleaned, cut to MaxNameLength (never inside a surrogate pair);
// empty when nothing but white space was typed.
QString WalkInName(QStringView typed);
