// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "namecleaner.h"

#include <algorithm>

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

bool isTrimmedSpace(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

} // namespace

QString CleanName(QStringView text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); }))
        return text.toString().normalized(QString::NormalizationForm_C);
    QString name;
    name.reserve(text.size());
    bool inControl = false;
    for (const QChar c : text) {
        if (isControl(c.unicode())) {
            if (!inControl)
                name.append(u' ');
            inControl = true;
        } else {
            name.append(c);
            inControl = false;
        }
    }
    return name.normalized(QString::NormalizationForm_C);
}

bool IsBlankName(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

QStringView TrimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

QString WalkInName(QStringView typed)
{
    QString name = CleanName(typed);
    if (IsBlankName(name))
        return {};
    if (name.size() > MaxNameLength) {
        qsizetype cut = MaxNameLength;
        if (name.at(cut - 1).isHighSurrogate() && name.at(cut).isLowSurrogate())
            --cut;
        name.truncate(cut);
    }
    return name;
}
