// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "namecleaner.h"

#include <QChar>

#include <algorithm>
#include <vector>

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

bool isTrimmedSpace(QChar c)
{
    return c == u' ' || c == u'\u3000';
}

// Zero-width characters, and the bidirectional embeddings, overrides and isolates, which turn the
// text around them (a name that shows as another) and have no place in a name.
bool isZeroWidth(char16_t c)
{
    return (c >= 0x200b && c <= 0x200d) || c == 0x2060 || c == 0xfeff || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// The characters that composition would not give back as they are: the singletons (compatibility
// ideographs, Å U+212B, Ω U+2126 …), the excluded compositions and the marks that split. Found once
// from Qt's own tables, so that they follow the Unicode version Qt carries.
const std::vector<char32_t>& replacedByComposition()
{
    static const std::vector<char32_t> table = [] {
        std::vector<char32_t> found;
        for (char32_t c = 0; c <= 0x10ffff; ++c) {
            if (c == 0xd800)
                c = 0xe000;
            if (QChar::decompositionTag(c) != QChar::Canonical)
                continue;
            const QString alone = QString::fromUcs4(&c, 1);
            if (alone.normalized(QString::NormalizationForm_C) != alone)
                found.push_back(c);
        }
        return found;
    }();
    return table;
}

bool isReplacedByComposition(char32_t c)
{
    if (QChar::decompositionTag(c) != QChar::Canonical)
        return false;
    const std::vector<char32_t>& table = replacedByComposition();
    return std::binary_search(table.begin(), table.end(), c);
}

} // namespace

bool IsPlainlyComposed(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar qc) {
        const char16_t c = qc.unicode();
        return (c >= 0x20 && c < 0x7f) || c == u'\t' || (c >= 0x3000 && c <= 0x3029) || (c >= 0x3030 && c <= 0x3098) ||
               (c >= 0x309b && c <= 0x30ff) || (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xff01 && c <= 0xffef);
    });
}

bool HasLongMarkRun(QStringView text)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        run = isMark(c) ? run + 1 : 0;
        if (run > MaxMarkRun)
            return true;
    }
    return false;
}

QString ComposeName(QStringView text)
{
    if (IsPlainlyComposed(text))
        return text.toString();
    QString kept;
    const bool zeroWidth = std::any_of(text.begin(), text.end(), [](QChar c) { return isZeroWidth(c.unicode()); });
    if (zeroWidth) {
        kept.reserve(text.size());
        for (const QChar c : text) {
            if (!isZeroWidth(c.unicode()))
                kept.append(c);
        }
        text = kept;
    }
    // Cut at every character that composition would replace, compose the pieces between, and keep
    // those characters as they stand.
    QString composed;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (isReplacedByComposition(c)) {
            composed += text.sliced(from, i - from).toString().normalized(QString::NormalizationForm_C);
            composed += text.sliced(i, width);
            from = i + width;
        }
        i += width - 1;
    }
    if (from == 0)
        return text.toString().normalized(QString::NormalizationForm_C);
    composed += text.sliced(from).toString().normalized(QString::NormalizationForm_C);
    return composed;
}

QString CleanName(QStringView text)
{
    if (IsPlainlyComposed(text) && !text.contains(u'\t'))
        return text.toString();
    if (HasLongMarkRun(text))
        return {};
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); }))
        return ComposeName(text);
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
    return ComposeName(name);
}

bool IsBlankName(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!QChar::isSpace(c) && !isMark(c) && QChar::category(c) != QChar::Other_Format)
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

namespace {

bool isPersonSpace(QChar c)
{
    return c == u' ' || c == u'\u3000' || c == u'\t';
}

} // namespace

QString PersonKey(QStringView name)
{
    if (std::none_of(name.begin(), name.end(), isPersonSpace))
        return name.toString();
    QString key;
    key.reserve(name.size());
    for (const QChar c : name) {
        if (!isPersonSpace(c))
            key.append(c);
    }
    return key;
}

bool SamePerson(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (i < a.size() && isPersonSpace(a[i]))
            ++i;
        while (j < b.size() && isPersonSpace(b[j]))
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (a[i] != b[j])
            return false;
        ++i;
        ++j;
    }
}

size_t PersonHash(QStringView name)
{
    // FNV-1a over the code units that are not spaces.
    size_t hash = 14695981039346656037ull;
    for (const QChar c : name) {
        if (!isPersonSpace(c)) {
            hash ^= c.unicode();
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

QString WalkInName(QStringView typed)
{
    // Only the part that can still become a name is cleaned: composing shrinks a text at most to a
    // quarter.
    if (typed.size() > 4 * MaxNameLength) {
        qsizetype cut = 4 * MaxNameLength;
        if (typed.at(cut - 1).isHighSurrogate())
            --cut;
        typed = typed.first(cut);
    }
    QString name = CleanName(typed);
    if (IsBlankName(name))
        return {};
    if (name.size() > MaxNameLength) {
        qsizetype cut = MaxNameLength;
        if (name.at(cut - 1).isHighSurrogate() && name.at(cut).isLowSurrogate())
            --cut;
        name.truncate(cut);
        // What was cut may have been all that showed.
        if (IsBlankName(name))
            return {};
    }
    return name;
}
