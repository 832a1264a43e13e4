// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// The hidden copies that a file is written to before it is renamed into place are named prefix, six
// letters or digits, suffix. A writer holds an advisory lock on its copy for as long as it writes, so a
// copy that nobody holds was left by a writer that was killed.

// Whether name has the shape of such a copy.
bool isStaleCopyName(const char* name, const QByteArray& prefix, const QByteArray& suffix);
// Removes from folder the regular files of ours with that shape that no process holds a lock on.
void removeStaleCopies(const QString& folder, const QByteArray& prefix, const QByteArray& suffix);
