// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "namechars.h"

#include <QChar>

char32_t CodePointAt(QStringView text, qsizetype at)
{
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return text[at].unicode();
}

char32_t CodePointBefore(QStringView text, qsizetype at)
{
    if (text[at - 1].isLowSurrogate() && at >= 2 && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], text[at - 1]);
    return text[at - 1].unicode();
}

bool ContinuesName(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    return script == QChar::Script_Han || (script == QChar::Script_Latin && QChar::isLetter(c));
}

bool RunsOn(QStringView text, qsizetype end)
{
    return end < text.size() && ContinuesName(CodePointAt(text, end));
}

bool IsSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\u3000' || c == u'\t';
}
