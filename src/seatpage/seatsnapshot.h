// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "grouptable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// One round of the day as the seat page shows it: a title ("第2回戦"; empty for a single draw) and
// its table.
struct SeatRound
{
    QString title;
    GroupTable groups;
};

// Where one person sits in one round: the round, the row of the group in its table and the place
// (0 for A).
struct SeatPlace
{
    qsizetype round = 0;
    qsizetype group = 0;
    qsizetype place = 0;
};

// A person the find text named, with every round's seat, in round order.
struct SeatMatch
{
    QString name;
    QString reading;
    QList<SeatPlace> places;
};

// What one find gives: at most the limit asked of the matches, in the current round's table order,
// and how many there are in all.
struct SeatFound
{
    QList<SeatMatch> matches;
    qsizetype total = 0;
};

// The tables that the seat page serves, as they stood when the window handed them over: never
// changed after it is built, so that the server's thread reads it while the window builds the next.
// Several rounds with one of them current; a single draw is one untitled round. The find index is
// built on the first find, on whichever thread asks first.
class SeatSnapshot
{
public:
    // readings maps a name to its reading; names without one are left out.
    SeatSnapshot(QString caption, QList<SeatRound> rounds, qsizetype current, QHash<QString, QString> readings);
    ~SeatSnapshot();
    SeatSnapshot(const SeatSnapshot&) = delete;
    SeatSnapshot& operator=(const SeatSnapshot&) = delete;

    // The one draw of a result window.
    static std::shared_ptr<const SeatSnapshot> single(const QString& caption, const GroupTable& groups,
                                                      const QHash<QString, QString>& readings);

    const QString& caption() const { return m_caption; }
    const QList<SeatRound>& rounds() const { return m_rounds; }
    // The round the room is playing, an index into rounds().
    qsizetype current() const { return m_current; }
    const SeatRound& currentRound() const { return m_rounds.at(m_current); }
    QString reading(const QString& name) const { return m_readings.value(name); }
    // The people seated in the current round.
    qsizetype peopleCount() const;

    // People whose name or reading contains text, the member list's find key on both sides; at most
    // limit of them. Empty text finds nobody.
    SeatFound find(const QString& text, qsizetype limit) const;

private:
    struct Index;
    const Index& index() const;

    QString m_caption;
    QList<SeatRound> m_rounds;
    qsizetype m_current = 0;
    QHash<QString, QString> m_readings;
    mutable std::once_flag m_indexed;
    mutable std::unique_ptr<Index> m_index;
};
