// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "seatsnapshot.h"

#include "findkey.h"

#include <algorithm>
#include <vector>

// The find index keeps every person's keys end to end in one text, so that a find is one scan:
//
//   keys    たなかいちろう\nたなかいちろう\n山田花子\nやまだはなこ\n ...
//   starts  0                              16                     ...
//
// Person p owns keys[starts[p], starts[p + 1]): the folded name, a line end, the folded reading and
// another line end. A folded find text holds no line end, so a hit never runs from one person into
// the next; the person a hit belongs to is the last start at or before it (a binary search), and the
// scan goes on at the next person's start, so that each person counts once. People stand in the
// current round's table order, then those only in other rounds.
struct SeatSnapshot::Index
{
    QString keys;
    std::vector<qsizetype> starts;
    QStringList names;
    std::vector<QList<SeatPlace>> places;
};

SeatSnapshot::SeatSnapshot(QString caption, QList<SeatRound> rounds, qsizetype current,
                           QHash<QString, QString> readings)
    : m_caption(std::move(caption)), m_rounds(std::move(rounds)), m_readings(std::move(readings))
{
    if (m_rounds.isEmpty())
        m_rounds.append(SeatRound());
    m_current = std::clamp<qsizetype>(current, 0, m_rounds.size() - 1);
}

SeatSnapshot::~SeatSnapshot() = default;

std::shared_ptr<const SeatSnapshot> SeatSnapshot::single(const QString& caption, const GroupTable& groups,
                                                         const QHash<QString, QString>& readings)
{
    return std::make_shared<const SeatSnapshot>(caption, QList<SeatRound>{SeatRound{QString(), groups}}, 0, readings);
}

qsizetype SeatSnapshot::peopleCount() const
{
    qsizetype count = 0;
    for (const GroupRow& group : currentRound().groups)
        count +=
            std::count_if(group.places.cbegin(), group.places.cend(), [](const QString& n) { return !n.isEmpty(); });
    return count;
}

const SeatSnapshot::Index& SeatSnapshot::index() const
{
    std::call_once(m_indexed, [this] {
        auto built = std::make_unique<Index>();
        QHash<QString, qsizetype> person;
        const auto add = [&](qsizetype round) {
            const GroupTable& groups = m_rounds.at(round).groups;
            for (qsizetype g = 0; g < groups.size(); ++g) {
                const QStringList& places = groups.at(g).places;
                for (qsizetype p = 0; p < places.size(); ++p) {
                    const QString& name = places.at(p);
                    if (name.isEmpty())
                        continue;
                    auto it = person.find(name);
                    if (it == person.end()) {
                        it = person.insert(name, qsizetype(built->names.size()));
                        built->names.append(name);
                        built->places.emplace_back();
                    }
                    built->places[std::size_t(*it)].append(SeatPlace{round, g, p});
                }
            }
        };
        add(m_current);
        for (qsizetype round = 0; round < m_rounds.size(); ++round) {
            if (round != m_current)
                add(round);
        }
        for (auto& list : built->places)
            std::sort(list.begin(), list.end(),
                      [](const SeatPlace& a, const SeatPlace& b) { return a.round < b.round; });
        built->starts.reserve(built->names.size() + 1);
        for (const QString& name : std::as_const(built->names)) {
            built->starts.push_back(built->keys.size());
            built->keys += FindKey(name);
            built->keys += u'\n';
            built->keys += FindKey(m_readings.value(name));
            built->keys += u'\n';
        }
        built->starts.push_back(built->keys.size());
        m_index = std::move(built);
    });
    return *m_index;
}

SeatFound SeatSnapshot::find(const QString& text, qsizetype limit) const
{
    SeatFound found;
    const QString key = FindKey(text);
    if (key.isEmpty() || key.contains(u'\n'))
        return found;
    const Index& at = index();
    const QStringView keys(at.keys);
    qsizetype from = 0;
    while (true) {
        const qsizetype hit = keys.indexOf(key, from);
        if (hit < 0)
            break;
        const auto next = std::upper_bound(at.starts.cbegin(), at.starts.cend(), hit);
        const auto person = std::size_t(next - at.starts.cbegin() - 1);
        if (found.total < limit) {
            const QString& name = at.names.at(qsizetype(person));
            found.matches.append(SeatMatch{name, m_readings.value(name), at.places.at(person)});
        }
        ++found.total;
        from = *next;
    }
    return found;
}
