// Tavlo — draws the day's groupings of a competition.
#include "plainalgorithms.h"

#include "separator.h"

#include <cmath>

void plainPaste(const QStringList& members, QStringList& participants, const QString& text)
{
    const QString sep = GetSepStr_(text);
    const auto matchField = [&](const QString& field) {
        if (field.isEmpty())
            return false;
        for (const QString& member : members) {
            if (field.contains(member)) {
                if (!participants.contains(member))
                    participants.append(member);
                return true;
            }
        }
        return false;
    };
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& line : normalised.split(u'\n')) {
        if (line.isEmpty())
            continue;
        if (sep.isEmpty()) {
            matchField(line);
            continue;
        }
        for (const QString& field : line.split(sep)) {
            if (matchField(field))
                break;
        }
    }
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
