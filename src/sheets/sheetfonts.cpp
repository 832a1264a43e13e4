// Tavlo — draws the day's groupings of a competition.
#include "sheetfonts.h"

#include <QFont>

void RegisterFontSubstitutes()
{
    const QString proportional = QStringLiteral("IPAPGothic");
    const QString fixed = QStringLiteral("IPAGothic");
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), proportional);
    QFont::insertSubstitution(QStringLiteral("MS PGothic"), proportional);
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), fixed);
    QFont::insertSubstitution(QStringLiteral("MS Gothic"), fixed);
}
