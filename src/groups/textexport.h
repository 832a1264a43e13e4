// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"

class Host;

// The group table as tab-separated text with CR LF line ends: caption, empty line, headings,
// empty line, one line per group with its slots trimmed of spaces.
QString TableText(const QString& caption, const QStringList& headings, const GroupTable& table);
// A plan's rounds as text: caption, empty line, then each round as TableText under its "第 k 回戦", an
// empty line between rounds.
QString PlanText(const QString& caption, const QStringList& headings, const QList<GroupTable>& rounds);
// Puts text on the clipboard, with the wait cursor shown meanwhile.
void CopyText(Host& host, const QString& text);
// Puts TableText on the clipboard, with the wait cursor shown meanwhile.
void CopyTableAsText(Host& host, const QString& caption, const QStringList& headings, const GroupTable& table);
