// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QStringList>

// The paste and the shuffle written as plainly as they are described, to check the fast ones against.

// Adds to participants each member that the text names (plainPasteLine), unless a participant is
// already the same person; each line cut at CR LF, lone CR or lone LF. Returns the non-blank lines,
// as pasted, that named nobody.
QStringList plainPaste(const QStringList& members, QStringList& participants, const QString& text);

// The index of the member that one line, as pasted, names: composed, every field against every
// member in member order, else the whole line with spaces of either width alike where a name that
// runs on into a kanji or a Latin letter does not count; -1 when neither names anyone. byWholeLine
// tells which of the two named the member.
qsizetype plainPasteLine(const QStringList& members, const QString& line, const QString& sep,
                         bool* byWholeLine = nullptr);

// A kanji or a Latin letter, which a name does not run on into.
bool plainRunsOn(const QString& text, qsizetype at);
// True when name, spaces aside, stands in line (spaces aside) somewhere not followed in line by a
// kanji or a Latin letter.
bool plainNamedApart(const QString& line, const QString& name);
// True when name, spaces aside, stands in line (spaces aside) somewhere followed in line by a kanji
// or a Latin letter.
bool plainNameRunsOn(const QString& line, const QString& name);
// True when the family name of name (before its first space) stands in line where it follows no
// kanji or Latin letter and is followed by an honorific, punctuation, spaces before no kanji or
// Latin letter, or the end.
bool plainFamilyNamed(const QString& line, const QString& name);
// True when line is two or more of the names (spaces aside) one after the other, in that order,
// between 、 , ， ・ / and spaces, none of them across one of 、 , ， ・ /.
bool plainSeveralNamed(const QString& line, const QStringList& names);

// One shuffle pass on a plain list, taking draws from next onwards.
void plainPass(QStringList& play, const QList<float>& draws, qsizetype& next, bool reverse);
