// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "plansheets.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

class QFont;
class QPainter;

// The seat page's QR code in the room view's lower right corner, its URL written under it.
namespace SeatCorner {

// The code, quiet zone included, takes this share of the screen's shorter side: on a projected
// picture 1.5 m high that is 60 cm, read from 5 m and more.
constexpr qreal CodeShare = 0.4;

// The size the corner takes in an area of this size, its margins included, written in font.
QSizeF sizeFor(const QSizeF& area, const QFont& font, const QString& url, bool onlyThisComputer);
// Draws the code of url (and a note when only this computer can open it) in the corner of area, in
// the painter's font.
void paint(QPainter& painter, const QRectF& area, const QString& url, bool onlyThisComputer);

// The code of url for the plan's sheets, its URL written under it in three lines: the code itself
// (quiet zone aside) 2.54 cm wide on paper, which a phone reads from the hand or the wall at arm's
// length. Empty when url cannot be encoded.
SeatCode sheetCode(const QString& url);

} // namespace SeatCorner
