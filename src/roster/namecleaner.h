// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

// The longest name a list takes, in UTF-16 code units: a name longer than that is a stray line or a
// mistake, and would make every window that shows it slow.
constexpr qsizetype MaxNameLength = 256;

// More combining marks in a row than any writing system puts on one letter: such text is no name,
// and composing it costs time that grows with the square of the run.
constexpr qsizetype MaxMarkRun = 30;

// text composed (a kana and its voicing mark, a letter and its accent become one character) without
// replacing any character that is already written whole: compatibility ideographs such as 塚 U+FA10
// and 神 U+FA19, Å U+212B and the other characters that composition alone would change stay as
// written, because people keep these variants in their names. Zero-width characters and the
// bidirectional embeddings, overrides and isolates are removed.
QString ComposeName(QStringView text);

// True when composing would leave text as it is, told at a glance for the characters of most lists:
// ASCII, tab, the CJK punctuation, kana and ideographs and the full-width forms, none of them a
// combining mark, a character that composition replaces, or a zero-width one. False says nothing.
bool IsPlainlyComposed(QStringView text);

// True when text holds a run of more than MaxMarkRun combining marks.
bool HasLongMarkRun(QStringView text);

// The name as it is stored: each run of control characters (C0, DEL, C1; tab, CR and LF among them)
// becomes one space, so that no name can add a column or a row to copied text; the rest is composed as
// ComposeName does. Text with a long run of combining marks gives empty text.
QString CleanName(QStringView text);

// True when text holds nothing that shows: white space, combining marks and invisible format
// characters only (empty text included).
bool IsBlankName(QStringView text);

// text without the ASCII and ideographic spaces around it.
QStringView TrimSpaces(QStringView text);

// What makes two names one person: the name without its ASCII and ideographic spaces and tabs, so
// that 山田　太郎, 山田 太郎 and 山田太郎 are the same person; letter case, width and kana still differ.
QString PersonKey(QStringView name);

// The same as comparing and hashing PersonKey, without building it.
bool SamePerson(QStringView a, QStringView b);
size_t PersonHash(QStringView name);

// The name of a walk-in as typed: cleaned, cut to MaxNameLength (never inside a surrogate pair);
// empty when nothing but white space was typed.
QString WalkInName(QStringView typed);
