// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fonts.h"

QFont ProgramFont(qreal pointSize, bool bold)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
