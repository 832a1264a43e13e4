// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The seat page's QR code in the room view's lower right corner, its URL written under it.
namespace SeatCorner {

// The code, quiet zone included, takes this share of the screen's shorter side: on a projected
// picture 1.5 m high that is 60 cm, read from 5 m and more.
constexpr qreal CodeShare = 0.4;

// The width the corner takes from the right of an area of this size, its margin included.
qreal widthFor(const QSizeF& area);
// Draws the code of url (and a note when only this computer can open it) in the corner of area.
void paint(QPainter& painter, const QRectF& area, const QString& url, bool onlyThisComputer);

} // namespace SeatCorner
