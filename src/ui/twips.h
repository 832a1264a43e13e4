// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

class QWidget;

// Converts twips (1/1440 inch) to the device-independent pixels of a screen's logical resolution and
// back; 96 dpi gives 15 twips a pixel.
class Twips
{
public:
    // The logical resolution of the screen the widget stands on.
    explicit Twips(const QWidget* widget);
    Twips(qreal dpiX, qreal dpiY);

    // Horizontal twips in pixels, rounded.
    int x(int twips) const;
    // Vertical twips in pixels, rounded.
    int y(int twips) const;
    // A rectangle given in twips, each edge rounded to pixels.
    QRect rect(int left, int top, int width, int height) const;
    // A size given in twips.
    QSize size(int width, int height) const;
    // Horizontal pixels in twips, rounded.
    int twipsX(qreal pixels) const;
    // Vertical pixels in twips, rounded.
    int twipsY(qreal pixels) const;

    qreal dpiX() const { return m_dpiX; }
    qreal dpiY() const { return m_dpiY; }

private:
    qreal m_dpiX;
    qreal m_dpiY;
};
