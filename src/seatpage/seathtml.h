// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

class SeatSnapshot;

// The seat page made from a snapshot: the whole page, or only its matches for the script to put in
// place. Every name goes in as text, escaped; nothing else on the page comes from outside.

// At most this many people are shown for one find; the rest are counted.
constexpr qsizetype SeatMatchesShown = 20;
// A find text longer than this is cut: no name is that long, and the scan stays short.
constexpr qsizetype SeatQueryLength = 64;

// The page with the matches of query (none asked when empty) and the current round's whole table;
// version is what the page's script compares with the server's to follow changes.
QByteArray SeatPageHtml(const SeatSnapshot& snapshot, const QString& query, const QString& version);
// A small document holding only the matches' section, with the same element id as on the page.
QByteArray SeatFoundHtml(const SeatSnapshot& snapshot, const QString& query);
// The page's style and script, as the program carries them.
QByteArray SeatPageStyle();
QByteArray SeatPageScript();
// text with & < > " ' written as character references: safe in an element and in a quoted attribute.
QString HtmlText(const QString& text);
