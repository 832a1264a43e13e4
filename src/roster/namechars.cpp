// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "namechars.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>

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

bool IsHan(char32_t c)
{
    return QChar::script(c) == QChar::Script_Han;
}

bool IsLatinLetter(char32_t c)
{
    return QChar::script(c) == QChar::Script_Latin && QChar::isLetter(c);
}

bool RunsInto(QStringView text, qsizetype start)
{
    if (start == 0)
        return false;
    const char32_t before = CodePointBefore(text, start);
    const char32_t first = CodePointAt(text, start);
    return (IsHan(before) && IsHan(first)) || (IsLatinLetter(before) && IsLatinLetter(first));
}

bool IsKana(char32_t c)
{
    return (c >= 0x3041 && c <= 0x309f) || (c >= 0x30a0 && c <= 0x30ff) || (c >= 0xff66 && c <= 0xff9f) || c == 0x30fc;
}

char32_t FoldVariant(char32_t c)
{
    static constexpr std::array<std::pair<char32_t, char32_t>, 46> Variants{{
        {U'髙', U'高'}, {U'﨑', U'崎'}, {U'嵜', U'崎'}, {U'碕', U'崎'}, {U'邊', U'辺'}, {U'邉', U'辺'}, {U'齋', U'斎'},
        {U'齊', U'斎'}, {U'斉', U'斎'}, {U'𠮷', U'吉'}, {U'澤', U'沢'}, {U'濱', U'浜'}, {U'濵', U'浜'}, {U'櫻', U'桜'},
        {U'國', U'国'}, {U'廣', U'広'}, {U'德', U'徳'}, {U'惠', U'恵'}, {U'榮', U'栄'}, {U'藏', U'蔵'}, {U'眞', U'真'},
        {U'冨', U'富'}, {U'嶋', U'島'}, {U'嶌', U'島'}, {U'峯', U'峰'}, {U'槇', U'槙'}, {U'實', U'実'}, {U'條', U'条'},
        {U'壽', U'寿'}, {U'龍', U'竜'}, {U'瀨', U'瀬'}, {U'淵', U'渕'}, {U'黑', U'黒'}, {U'增', U'増'}, {U'舘', U'館'},
        {U'塚', U'塚'}, {U'晉', U'晋'}, {U'莊', U'荘'}, {U'曻', U'昇'}, {U'圓', U'円'}, {U'萬', U'万'}, {U'與', U'与'},
        {U'禮', U'礼'}, {U'來', U'来'}, {U'埜', U'野'}, {U'凜', U'凛'},
    }};
    if (c < 0x3400)
        return c;
    // Looked up by halving: every kanji of a line passes here.
    static const auto Sorted = [] {
        auto sorted = Variants;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    const auto hit = std::lower_bound(Sorted.begin(), Sorted.end(), std::pair<char32_t, char32_t>{c, 0});
    if (hit != Sorted.end() && hit->first == c)
        return hit->second;
    // A compatibility ideograph (神 U+FA19) stands for its unified one.
    if ((c >= 0xf900 && c <= 0xfaff) || (c >= 0x2f800 && c <= 0x2fa1f)) {
        const QString unified = QChar::decomposition(c);
        if (!unified.isEmpty())
            return CodePointAt(unified, 0);
    }
    return c;
}

void FoldName(QStringView text, QString& out, std::vector<qsizetype>& at)
{
    // Folding never lengthens the text: a pair folds to a pair or to one unit.
    out.resize(text.size());
    at.resize(std::size_t(text.size()));
    QChar* to = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsSpaceOrTab(text[i]))
            continue;
        const char32_t c = CodePointAt(text, i);
        const bool pair = c > 0xffff;
        const char32_t folded = FoldVariant(c);
        if (folded > 0xffff) {
            to[n] = QChar::highSurrogate(folded);
            at[std::size_t(n++)] = i;
            to[n] = QChar::lowSurrogate(folded);
            at[std::size_t(n++)] = i + 1;
        } else {
            to[n] = QChar(char16_t(folded));
            at[std::size_t(n++)] = i;
        }
        if (pair)
            ++i;
    }
    out.truncate(n);
    at.resize(std::size_t(n));
}

QString FoldKey(QStringView name)
{
    QString out;
    std::vector<qsizetype> at;
    FoldName(name, out, at);
    return out;
}

qsizetype EndIn(QStringView text, const std::vector<qsizetype>& at, qsizetype to)
{
    const qsizetype last = at[std::size_t(to - 1)];
    return last + (text[last].isHighSurrogate() && last + 1 < text.size() ? 2 : 1);
}

QString KanaKey(QStringView text)
{
    QString key;
    const bool halfWidth = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'\uff61'; });
    const QString wide = halfWidth ? text.toString().normalized(QString::NormalizationForm_KC) : text.toString();
    key.reserve(wide.size());
    for (const QChar c : wide) {
        if (IsSpaceOrTab(c) || c == u'・')
            continue;
        if (!IsKana(c.unicode()))
            return {};
        key += (c >= u'\u30a1' && c <= u'\u30f6') ? QChar(char16_t(c.unicode() - 0x60)) : c;
    }
    return key;
}
