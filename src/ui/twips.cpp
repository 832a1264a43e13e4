// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "twips.h"

#include <QWidget>

namespace {
constexpr qreal TwipsPerInch = 1440.0;
}

Twips::Twips(const QWidget* widget) : Twips(widget->logicalDpiX(), widget->logicalDpiY()) {}

Twips::Twips(qreal dpiX, qreal dpiY) : m_dpiX(dpiX > 0 ? dpiX : 96.0), m_dpiY(dpiY > 0 ? dpiY : 96.0) {}

int Twips::x(int twips) const
{
    return qRound(twips * m_dpiX / TwipsPerInch);
}

int Twips::y(int twips) const
{
    return qRound(twips * m_dpiY / TwipsPerInch);
}

QRect Twips::rect(int left, int top, int width, int height) const
{
    return QRect(x(left), y(top), x(width), y(height));
}

QSize Twips::size(int width, int height) const
{
    return QSize(x(width), y(height));
}

int Twips::twipsX(qreal pixels) const
{
    return qRound(pixels * TwipsPerInch / m_dpiX);
}

int Twips::twipsY(qreal pixels) const
{
    return qRound(pixels * TwipsPerInch / m_dpiY);
}
