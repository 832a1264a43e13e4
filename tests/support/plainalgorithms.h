// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QStringList>

// The paste and the shuffle written as plainly as they are described, to check the fast ones against.

// Adds to participants each member that the text names: every field against every member, in
// member order, each line cut at CR LF, lone CR or lone LF; returns the non-blank lines, as pasted,
// that named nobody.
QStringList plainPaste(const QStringList& members, QStringList& participants, const QString& text);

// One shuffle pass on a plain list, taking draws from next onwards.
void plainPass(QStringList& play, const QList<float>& draws, qsizetype& next, bool reverse);
