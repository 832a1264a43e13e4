// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "repeats.h"

#include "groupbuilder.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Small, fast and the same on every machine, so that a seed gives one result everywhere.
class SplitMix
{
public:
    explicit SplitMix(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 <= value < bound.
    int below(int bound) { return int((next() >> 32) * quint64(bound) >> 32); }

private:
    quint64 m_state;
};

// The search works on positions, not names. Each person carries the number of their group in the
// previous draw (-1: not in it); pos[] holds a person per position, and the positions of one group
// are contiguous, cut exactly as the group builder cuts them:
//
//   position  0 1 2 3 | 4 5 6 | 7 8 9 ...
//   group     0 0 0 0 | 1 1 1 | 2 2 2 ...
//
// A group holds at most four people, so its repeats are counted afresh after every swap.
class Seating
{
public:
    Seating(const GroupTable& previous, const QStringList& order)
    {
        QHash<QString, int> before;
        for (int row = 0; row < int(previous.size()); ++row) {
            for (const QString& place : previous.at(row).places) {
                if (!place.isEmpty())
                    before.insert(place, row);
            }
        }
        const int n = int(order.size());
        m_class.reserve(n);
        for (const QString& name : order)
            m_class.push_back(before.value(name, -1));

        int at = 0;
        for (const GroupRow& row : BuildGroups(order)) {
            const int filled = std::min(int(row.places.size()), n - at);
            m_start.push_back(at);
            for (int i = 0; i < filled; ++i)
                m_groupOf.push_back(int(m_start.size()) - 1);
            at += filled;
        }
        m_start.push_back(n);
        m_pos.resize(n);
        for (int i = 0; i < n; ++i)
            m_pos[i] = i;
        m_repeats.assign(m_start.size() - 1, 0);
        m_badAt.assign(m_start.size() - 1, -1);
        recount();
    }

    int people() const { return int(m_pos.size()); }
    int groups() const { return int(m_repeats.size()); }
    qint64 total() const { return m_total; }
    const std::vector<int>& positions() const { return m_pos; }
    void setPositions(const std::vector<int>& pos)
    {
        m_pos = pos;
        recount();
    }
    void scramble(SplitMix& random)
    {
        for (int i = people() - 1; i > 0; --i)
            std::swap(m_pos[i], m_pos[random.below(i + 1)]);
        recount();
    }

    // One attempt: a person who repeats a pair swaps with someone of another group; kept unless it
    // makes more repeats. True when the total fell.
    bool trySwap(SplitMix& random)
    {
        const int group = m_bad[random.below(int(m_bad.size()))];
        const int first = m_start[group];
        const int size = m_start[group + 1] - first;
        int mates[4];
        int count = 0;
        for (int i = 0; i < size; ++i) {
            const int c = classAt(first + i);
            for (int j = 0; j < size; ++j) {
                if (j != i && classAt(first + j) == c) {
                    mates[count++] = first + i;
                    break;
                }
            }
        }
        const int a = mates[random.below(count)];
        const int b = random.below(people());
        const int other = m_groupOf[b];
        if (other == group || classAt(a) == classAt(b))
            return false;
        const int before = m_repeats[group] + m_repeats[other];
        std::swap(m_pos[a], m_pos[b]);
        const int nowGroup = countGroup(group);
        const int nowOther = countGroup(other);
        if (nowGroup + nowOther > before) {
            std::swap(m_pos[a], m_pos[b]);
            return false;
        }
        m_total += nowGroup + nowOther - before;
        setRepeats(group, nowGroup);
        setRepeats(other, nowOther);
        return nowGroup + nowOther < before;
    }

private:
    int classAt(int position) const { return m_class[m_pos[position]]; }

    int countGroup(int group) const
    {
        const int first = m_start[group];
        const int last = m_start[group + 1];
        int pairs = 0;
        for (int i = first; i < last; ++i) {
            const int c = classAt(i);
            if (c < 0)
                continue;
            for (int j = i + 1; j < last; ++j)
                pairs += classAt(j) == c ? 1 : 0;
        }
        return pairs;
    }

    // Keeps the list of groups that still hold a repeat, for picking one at random.
    void setRepeats(int group, int pairs)
    {
        m_repeats[group] = pairs;
        const bool listed = m_badAt[group] >= 0;
        if (pairs > 0 && !listed) {
            m_badAt[group] = int(m_bad.size());
            m_bad.push_back(group);
        } else if (pairs == 0 && listed) {
            const int slot = m_badAt[group];
            m_bad[slot] = m_bad.back();
            m_badAt[m_bad[slot]] = slot;
            m_bad.pop_back();
            m_badAt[group] = -1;
        }
    }

    void recount()
    {
        m_total = 0;
        m_bad.clear();
        std::fill(m_badAt.begin(), m_badAt.end(), -1);
        for (int group = 0; group < int(m_repeats.size()); ++group) {
            m_repeats[group] = 0;
            const int pairs = countGroup(group);
            setRepeats(group, pairs);
            m_total += pairs;
        }
    }

    std::vector<int> m_class;   // per person
    std::vector<int> m_pos;     // per position: the person seated there
    std::vector<int> m_groupOf; // per position
    std::vector<int> m_start;   // per group, its first position; one more entry for the end
    std::vector<int> m_repeats; // per group
    std::vector<int> m_bad;     // groups with repeats
    std::vector<int> m_badAt;   // per group, its index in m_bad or -1
    qint64 m_total = 0;
};

} // namespace

qint64 CountRepeats(const GroupTable& previous, const QStringList& order)
{
    return Seating(previous, order).total();
}

QStringList AvoidRepeats(const GroupTable& previous, const QStringList& order, quint64 seed,
                         const RepeatSearchBudget& budget)
{
    Seating seating(previous, order);
    SplitMix random(seed);
    // A run only keeps swaps that add no repeat, so its latest order is its best one.
    std::vector<int> best = seating.positions();
    qint64 bestTotal = seating.total();
    qint64 sinceGain = 0;
    for (qint64 tried = 0; tried < budget.tries && seating.total() > 0 && seating.groups() > 1; ++tried) {
        if (sinceGain >= budget.stall) {
            if (seating.total() < bestTotal) {
                bestTotal = seating.total();
                best = seating.positions();
            }
            seating.scramble(random);
            sinceGain = 0;
            continue;
        }
        sinceGain = seating.trySwap(random) ? 0 : sinceGain + 1;
    }
    if (seating.total() < bestTotal)
        best = seating.positions();
    QStringList result;
    result.reserve(order.size());
    for (const int person : best)
        result.append(order.at(person));
    return result;
}
