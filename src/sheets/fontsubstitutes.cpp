// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fontsubstitutes.h"

#include <QFont>
#include <QStringList>

void RegisterFontSubstitutes()
{
    // The IPA faces lack characters such as the 𠮷 of 𠮷田; those come from Noto.
    const QString fallback = QStringLiteral("Noto Sans CJK JP");
    const QStringList proportional = {QStringLiteral("IPAPGothic"), fallback};
    const QStringList fixed = {QStringLiteral("IPAGothic"), fallback};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), proportional);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), proportional);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), fixed);
    QFont::insertSubstitutions(QStringLiteral("MS Gothic"), fixed);
}
