// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "plainalgorithms.h"

#include "separator.h"

#include <algorithm>
#include <cmath>

QStringList plainPaste(const QStringList& members, QStringList& participants, const QString& pasted)
{
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\u3000'; };
    const auto fold = [](QString s) { return s.replace(u'\u3000', u' '); };
    const auto characters = [](const QString& s) { return s.toUcs4().size(); };
    // The index of the member that field names, or -1; keyed compares names and field through key.
    const auto matchField = [&](const QString& field, const auto& key) {
        if (field.isEmpty() || characters(field) > 256)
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
            if (!inside)
                return i;
        }
        return qsizetype(-1);
    };
    const auto exact = [](const QString& s) { return s; };

    const QString text = pasted.normalized(QString::NormalizationForm_C);
    const QString sep = GetSepStr_(text);
    const auto linesOf = [](QString s) {
        return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').split(u'\n');
    };
    const QStringList lines = linesOf(text);
    const QStringList originals = linesOf(pasted);
    QStringList unnamed;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& line = lines.at(k);
        if (line.isEmpty())
            continue;
        qsizetype member = -1;
        for (const QString& field : sep.isEmpty() ? QStringList{line} : line.split(sep)) {
            member = matchField(field, exact);
            if (member >= 0)
                break;
        }
        if (member < 0)
            member = matchField(line, fold);
        if (member >= 0) {
            if (!participants.contains(members.at(member)))
                participants.append(members.at(member));
        } else if (!std::all_of(line.begin(), line.end(),
                                [](QChar c) { return c.isSpace() || c == u',' || c == u':'; })) {
            unnamed.append(originals.at(k));
        }
    }
    return unnamed;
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
