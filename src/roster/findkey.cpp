// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "findkey.h"

QString FindKey(const QString& text)
{
    const QString wide = text.normalized(QString::NormalizationForm_KC);
    QString folded;
    folded.reserve(wide.size());
    for (const QChar c : wide) {
        char16_t u = c.unicode();
        if (u == u' ' || u == u'\t' || u == u'\u3000')
            continue;
        // ァ..ヶ and the iteration marks ヽヾ sit 0x60 above their hiragana.
        if ((u >= 0x30A1 && u <= 0x30F6) || u == 0x30FD || u == 0x30FE)
            u -= 0x60;
        folded.append(QChar(u));
    }
    return folded.toCaseFolded();
}
