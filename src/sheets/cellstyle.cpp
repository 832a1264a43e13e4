// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "cellstyle.h"

// Tells whether a format shows without text, and hashes styles over the fields that the defaulted
// operator== compares, so equal styles get equal hashes for the same seed.
bool CellStyle::showsWithoutText() const
{
    if (!fillColor.isEmpty())
        return true;
    for (const CellBorder& b : borders) {
        if (b.visible())
            return true;
    }
    return false;
}

size_t qHash(const CellBorder& border, size_t seed)
{
    return qHashMulti(seed, int(border.line), border.weight, border.color);
}

size_t qHash(const CellStyle& style, size_t seed)
{
    seed = qHashMulti(seed, style.fontName, style.fontSize, style.bold, style.italic, style.underline, style.fontColor,
                      int(style.horizontal), int(style.vertical), style.wrapText, style.shrinkToFit, style.indent,
                      style.fillColor);
    // Each border's hash seeds the next, so the order of the edges counts too.
    for (const CellBorder& b : style.borders)
        seed = qHash(b, seed);
    return seed;
}
