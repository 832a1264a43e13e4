// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"

class Host;

// The group table as tab-separated text with CR LF line ends: caption, empty line, headings,
// empty line, one line per group with its slots trimmed of spaces.
QString TableText(const QString& caption, const QStringList& headings, const GroupTable& table);
// Puts TableText on the clipboard, with the wait cursor shown meanwhile.
void CopyTableAsText(Host& host, const QString& caption, const QStringList& headings, const GroupTable& table);
