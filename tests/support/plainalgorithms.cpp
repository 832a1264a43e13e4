// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "plainalgorithms.h"

#include "namecleaner.h"
#include "separator.h"

#include <algorithm>
#include <cmath>

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\u3000' || c == u'\t';
}

bool isNameBreak(QChar c)
{
    return QStringLiteral("、,，・/").contains(c);
}

char32_t codePointAt(const QString& text, qsizetype at)
{
    return text.mid(at, 2).toUcs4().first();
}

} // namespace

bool plainRunsOn(const QString& text, qsizetype at)
{
    if (at < 0 || at >= text.size())
        return false;
    const char32_t c = codePointAt(text, at);
    return QChar::script(c) == QChar::Script_Han || (QChar::script(c) == QChar::Script_Latin && QChar::isLetter(c));
}

qsizetype plainPasteLine(const QStringList& members, const QString& pasted, const QString& sep, bool* byWholeLine)
{
    if (byWholeLine)
        *byWholeLine = false;
    if (pasted.isEmpty() || HasLongMarkRun(pasted))
        return -1;
    const QString line = ComposeName(pasted);
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\u3000'; };
    // The index of the member that field names, or -1; key compares names and field through it, and
    // counts(i) says whether member i may be the one.
    const auto matchField = [&](const QString& field, const auto& key, const auto& counts) {
        if (field.isEmpty())
            return qsizetype(-1);
        qsizetype from = 0;
        qsizetype to = field.size();
        while (from < to && isSpace(field.at(from)))
            ++from;
        while (to > from && isSpace(field.at(to - 1)))
            --to;
        const QString trimmed = key(field.mid(from, to - from));
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (key(members.at(i)) == trimmed)
                return i;
        }
        QList<qsizetype> named;
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (key(field).contains(key(members.at(i))))
                named.append(i);
        }
        for (qsizetype i : named) {
            const QString name = key(members.at(i));
            const bool inside = std::any_of(named.begin(), named.end(), [&](qsizetype j) {
                const QString other = key(members.at(j));
                return other.size() > name.size() && other.contains(name);
            });
            if (!inside && counts(i))
                return i;
        }
        return qsizetype(-1);
    };
    const auto exact = [](const QString& s) { return s; };
    const auto always = [](qsizetype) { return true; };
    for (const QString& field : sep.isEmpty() ? QStringList{line} : line.split(sep)) {
        const qsizetype member = matchField(field, exact, always);
        if (member >= 0)
            return member;
    }
    const auto fold = [](QString s) { return s.replace(u'\u3000', u' '); };
    const auto apart = [&](qsizetype i) {
        const QString folded = fold(line);
        const QString name = fold(members.at(i));
        for (qsizetype at = folded.indexOf(name); at >= 0; at = folded.indexOf(name, at + 1)) {
            if (!plainRunsOn(line, at + name.size()))
                return true;
        }
        return false;
    };
    const qsizetype member = matchField(line, fold, apart);
    if (byWholeLine)
        *byWholeLine = member >= 0;
    return member;
}

QStringList plainPaste(const QStringList& members, QStringList& participants, const QString& pasted)
{
    const QString sep = GetSepStr_(ComposeName(pasted));
    QString lf = pasted;
    const QStringList lines =
        lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').split(u'\n');
    QStringList unnamed;
    for (const QString& line : lines) {
        const qsizetype member = line.isEmpty() ? -1 : plainPasteLine(members, line, sep);
        if (member >= 0) {
            const QString person = PersonKey(members.at(member));
            if (std::none_of(participants.begin(), participants.end(),
                             [&](const QString& p) { return PersonKey(p) == person; }))
                participants.append(members.at(member));
        } else if (!std::all_of(line.begin(), line.end(), [](QChar c) {
                       return c.isSpace() || c == u',' || c == u':' ||
                              QStringLiteral("\u200b\u200c\u200d\u2060\ufeff").contains(c);
                   })) {
            unnamed.append(line);
        }
    }
    return unnamed;
}

namespace {

// True when name, spaces aside, stands in line somewhere where whether it runs on into a kanji or a
// Latin letter is runsOn.
bool plainNameStands(const QString& line, const QString& name, bool runsOn)
{
    QString stripped;
    QList<qsizetype> at;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!isSpaceOrTab(line.at(i))) {
            stripped += line.at(i);
            at.append(i);
        }
    }
    const QString key = PersonKey(name);
    if (key.isEmpty())
        return false;
    for (qsizetype i = stripped.indexOf(key); i >= 0; i = stripped.indexOf(key, i + 1)) {
        if (plainRunsOn(line, at.at(i + key.size() - 1) + 1) == runsOn)
            return true;
    }
    return false;
}

} // namespace

bool plainNamedApart(const QString& line, const QString& name)
{
    return plainNameStands(line, name, false);
}

bool plainFamilyNamed(const QString& line, const QString& name)
{
    const QString trimmed = TrimSpaces(name).toString();
    qsizetype space = 0;
    while (space < trimmed.size() && trimmed.at(space) != u' ' && trimmed.at(space) != u'\u3000')
        ++space;
    if (space == 0 || space == trimmed.size())
        return false;
    const QString family = trimmed.left(space);
    const QStringList honorifics{"です", "さん", "様", "君", "くん", "ちゃん", "氏", "先生"};
    for (qsizetype at = line.indexOf(family); at >= 0; at = line.indexOf(family, at + 1)) {
        const qsizetype before = at >= 2 && line.at(at - 1).isLowSurrogate() ? at - 2 : at - 1;
        if (plainRunsOn(line, before))
            continue;
        const qsizetype end = at + family.size();
        if (end == line.size() || QChar::isPunct(codePointAt(line, end)))
            return true;
        if (line.at(end).isSpace()) {
            qsizetype given = end;
            while (given < line.size() && line.at(given).isSpace())
                ++given;
            const QStringList replies{"参加", "出席", "遅刻", "遅れ", "途中", "早退", "見学"};
            if (!plainRunsOn(line, given) || std::any_of(replies.begin(), replies.end(), [&](const QString& r) {
                    return line.mid(given).startsWith(r);
                }))
                return true;
            continue;
        }
        if (std::any_of(honorifics.begin(), honorifics.end(),
                        [&](const QString& h) { return line.mid(end).startsWith(h); }))
            return true;
    }
    return false;
}

bool plainNameRunsOn(const QString& line, const QString& name)
{
    return plainNameStands(line, name, true);
}

bool plainSeveralNamed(const QString& line, const QStringList& names)
{
    if (names.size() < 2)
        return false;
    const auto between = [&](qsizetype at) { return isSpaceOrTab(line.at(at)) || isNameBreak(line.at(at)); };
    qsizetype at = 0;
    for (const QString& name : names) {
        const QString key = PersonKey(name);
        while (at < line.size() && between(at))
            ++at;
        for (qsizetype k = 0; k < key.size(); ++k) {
            while (k > 0 && at < line.size() && isSpaceOrTab(line.at(at)))
                ++at;
            if (at == line.size() || line.at(at) != key.at(k))
                return false;
            ++at;
        }
        if (key.isEmpty() || (at < line.size() && !between(at)))
            return false;
    }
    while (at < line.size() && between(at))
        ++at;
    return at == line.size();
}

void plainPass(QStringList& play, const QList<float>& draws, qsizetype& next, bool reverse)
{
    QStringList scratch;
    for (qsizetype a = 0; a < play.size(); ++a)
        scratch.append(reverse ? play.at(play.size() - 1 - a) : play.at(a));
    play.clear();
    const qsizetype count = scratch.size();
    for (qsizetype k = 0; k < count; ++k) {
        const qsizetype m = scratch.size();
        const int c = int(std::floor(float(m - 1) * draws.at(next++)));
        play.append(scratch.takeAt(c));
    }
}
