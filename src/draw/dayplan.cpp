// The plan of a day's rounds: constructions, then a tabu search over all rounds, then tables and seats.
// SPDX-License-Identifier: MIT
#include "dayplan.h"

#include "dayedit.h"
#include "groupbuilder.h"
#include "knowndesigns.h"
#include "seasonweights.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

namespace {

// A seeded engine whose numbers are the same on every machine (the standard distributions are not).
class Random
{
public:
    explicit Random(quint64 seed) : m_engine(seed) {}
    // 0 <= value < bound.
    int below(int bound) { return int(((m_engine() >> 32) * quint64(bound)) >> 32); }
    template <typename T> void shuffle(std::vector<T>& values)
    {
        for (int i = int(values.size()) - 1; i > 0; --i)
            std::swap(values[i], values[below(i + 1)]);
    }

private:
    std::mt19937_64 m_engine;
};

// The builder's tables for count people: places (3 or 4) and people (fewer when blank places end it).
struct Shape
{
    std::vector<int> places;
    std::vector<int> filled;
    int tables() const { return int(places.size()); }
};

Shape shapeFor(int count)
{
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("x"));
    Shape shape;
    for (const GroupRow& row : BuildGroups(names)) {
        shape.places.push_back(int(row.places.size()));
        shape.filled.push_back(int(std::count_if(row.places.begin(), row.places.end(),
                                                 [](const QString& place) { return !place.isEmpty(); })));
    }
    return shape;
}

qint64 pairs(qint64 n)
{
    return n * (n - 1) / 2;
}

// The fewest pairs that s people spread over bins make: as even a spread as can be.
qint64 leastPairs(int s, int bins)
{
    const int each = s / bins;
    const int more = s % bins;
    return qint64(more) * pairs(each + 1) + qint64(bins - more) * pairs(each);
}

// Addition and multiplication of q elements 0..q-1 in which the differences of 0, 1, 2 and 3 are units:
// the field of q elements when q is a prime power, else the integers mod q when q is prime to 6.
class Ring
{
public:
    static std::optional<Ring> of(int q);
    int add(int a, int b) const { return m_add.empty() ? (a + b) % m_q : m_add[std::size_t(a) * m_q + b]; }
    int mul(int a, int b) const { return m_mul.empty() ? (a * b) % m_q : m_mul[std::size_t(a) * m_q + b]; }

private:
    int m_q = 0;
    std::vector<int> m_add;
    std::vector<int> m_mul;
};

std::optional<Ring> Ring::of(int q)
{
    if (q < 4)
        return std::nullopt;
    int p = 2;
    while (q % p != 0)
        ++p;
    int degree = 0;
    for (int rest = q; rest > 1; rest /= p) {
        if (rest % p != 0) {
            degree = 0;
            break;
        }
        ++degree;
    }
    Ring ring;
    ring.m_q = q;
    if (degree == 1)
        return ring;
    if (degree == 0)
        return std::gcd(q, 6) == 1 ? std::optional<Ring>(ring) : std::nullopt;
    // Elements are polynomials over Z_p of degree < degree, written in base p; multiplication is modulo the
    // first monic polynomial (its lower coefficients in base p as tail) that leaves no zero divisors.
    const auto digits = [&](int value) {
        std::vector<int> d(std::size_t(degree), 0);
        for (int i = 0; i < degree; ++i, value /= p)
            d[std::size_t(i)] = value % p;
        return d;
    };
    const auto number = [&](const std::vector<int>& d) {
        int value = 0;
        for (int i = degree - 1; i >= 0; --i)
            value = value * p + d[std::size_t(i)];
        return value;
    };
    ring.m_add.assign(std::size_t(q) * q, 0);
    for (int a = 0; a < q; ++a) {
        for (int b = 0; b < q; ++b) {
            std::vector<int> da = digits(a);
            const std::vector<int> db = digits(b);
            for (int i = 0; i < degree; ++i)
                da[std::size_t(i)] = (da[std::size_t(i)] + db[std::size_t(i)]) % p;
            ring.m_add[std::size_t(a) * q + b] = number(da);
        }
    }
    for (int tail = 0; tail < q; ++tail) {
        const std::vector<int> f = digits(tail); // x^degree = -(f[0] + f[1] x + ...)
        ring.m_mul.assign(std::size_t(q) * q, 0);
        bool field = true;
        for (int a = 1; a < q && field; ++a) {
            for (int b = 1; b < q; ++b) {
                std::vector<int> product(std::size_t(2 * degree), 0);
                const std::vector<int> da = digits(a);
                const std::vector<int> db = digits(b);
                for (int i = 0; i < degree; ++i) {
                    for (int j = 0; j < degree; ++j)
                        product[std::size_t(i) + std::size_t(j)] += da[std::size_t(i)] * db[std::size_t(j)];
                }
                for (int k = 2 * degree - 1; k >= degree; --k) {
                    const int c = product[std::size_t(k)] % p;
                    product[std::size_t(k)] = 0;
                    for (int i = 0; i < degree; ++i)
                        product[std::size_t(k - degree) + std::size_t(i)] += (p - f[std::size_t(i)]) * c;
                }
                std::vector<int> low(static_cast<std::size_t>(degree));
                for (int i = 0; i < degree; ++i)
                    low[std::size_t(i)] = product[std::size_t(i)] % p;
                const int value = number(low);
                if (value == 0) {
                    field = false;
                    break;
                }
                ring.m_mul[std::size_t(a) * q + b] = value;
            }
        }
        if (field)
            return ring;
    }
    return std::nullopt;
}

using Round = std::vector<std::vector<int>>; // groups of people (indexes), in any order

// The transversal design: 4q points (i, y), column i = 0..3, y in the ring; round m, group b holds the
// point y = m·x_i + b of each column (x_i = i). Two points of different columns share a group in exactly
// one round, as (m x_i + b = y, m x_j + b = y') has one solution when x_j − x_i is a unit; points of one
// column never meet. q rounds of q groups of four. With q = 4, {0,1}: round 0 = {(0,0),(1,0),(2,0),(3,0)},
// ...; (0,0) and (1,1) meet where m·1 + b = 1, b = 0: round 1, group 0. For q = 4 the columns themselves
// are a fifth round (the affine plane of order four).
KnownDesign transversalDesign(int q)
{
    const std::optional<Ring> ring = Ring::of(q);
    if (!ring)
        return {};
    KnownDesign design;
    design.people = 4 * q;
    for (int m = 0; m < q; ++m) {
        Round round(static_cast<std::size_t>(q));
        for (int b = 0; b < q; ++b) {
            for (int column = 0; column < 4; ++column)
                round[std::size_t(b)].push_back(column * q + ring->add(ring->mul(m, column), b));
        }
        design.rounds.push_back(std::move(round));
    }
    if (q == 4) {
        Round columns(4, std::vector<int>{});
        for (int column = 0; column < 4; ++column) {
            for (int y = 0; y < 4; ++y)
                columns[std::size_t(column)].push_back(column * 4 + y);
        }
        design.rounds.push_back(std::move(columns));
    }
    for (int y = 0; y < q; ++y)
        design.apart.push_back(3 * q + y);
    return design;
}

// Rounds with no pair twice for count people cut by shape, as far as a construction or a kept design
// gives them, else none. Taking k people who never meet out of a schedule of 4q leaves k groups of three
// in every round and still no pair twice: the builder's cut of 4q − k people when k ≤ 3.
std::vector<Round> construction(int count, const Shape& shape)
{
    const int q = shape.tables();
    const int taken = 4 * q - count;
    const int threes = int(std::count(shape.places.begin(), shape.places.end(), 3));
    if (taken < 0 || taken > 3 || threes != taken ||
        std::any_of(shape.filled.begin(), shape.filled.end(), [](int f) { return f < 3; }))
        return {};
    KnownDesign design = KnownDesignFor(4 * q);
    const KnownDesign field = transversalDesign(q);
    if (field.rounds.size() > design.rounds.size())
        design = field;
    if (int(design.apart.size()) < taken)
        return {};
    // The people taken out are the last ones kept apart; the others are numbered in order.
    std::vector<int> number(std::size_t(design.people), 0);
    for (int k = 0; k < taken; ++k)
        number[std::size_t(design.apart[design.apart.size() - 1 - std::size_t(k)])] = -1;
    for (int p = 0, next = 0; p < design.people; ++p) {
        if (number[std::size_t(p)] >= 0)
            number[std::size_t(p)] = next++;
    }
    std::vector<Round> rounds;
    for (const Round& full : design.rounds) {
        Round round;
        for (const std::vector<int>& group : full) {
            std::vector<int> kept;
            for (const int p : group) {
                if (number[std::size_t(p)] >= 0)
                    kept.push_back(number[std::size_t(p)]);
            }
            round.push_back(std::move(kept));
        }
        // A round that the taking out leaves with a group of fewer than three is not the builder's.
        if (std::all_of(round.begin(), round.end(), [](const std::vector<int>& g) { return g.size() >= 3; }))
            rounds.push_back(std::move(round));
    }
    return rounds;
}

// Today's conditions as the search keeps them: people bound to sit together (sets, with the group one of
// them is fixed to), single people fixed to a group, and pairs kept apart.
struct Units
{
    std::vector<std::vector<int>> sets; // two or more people; a fixed single is a set of one
    std::vector<int> setGroup;          // the set's group index, -1 when free to go anywhere
    std::vector<std::pair<int, int>> apart;
};

Units unitsFor(const DrawConditions& conditions, const QStringList& people, int tables)
{
    QHash<QString, int> index;
    for (int i = 0; i < people.size(); ++i)
        index.insert(people.at(i), i);
    std::vector<int> parent(std::size_t(people.size()));
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&](int x) {
        while (parent[std::size_t(x)] != x)
            x = parent[std::size_t(x)] = parent[std::size_t(parent[std::size_t(x)])];
        return x;
    };
    std::vector<int> fixed(std::size_t(people.size()), -1);
    Units units;
    for (const DrawCondition& c : ConditionsFor(conditions, people)) {
        std::vector<int> ids;
        for (const QString& name : c.people)
            ids.push_back(index.value(name, -1));
        if (std::count(ids.begin(), ids.end(), -1) > 0)
            continue;
        if (c.kind == DrawCondition::Kind::Together) {
            for (std::size_t i = 1; i < ids.size(); ++i)
                parent[std::size_t(find(ids[i]))] = find(ids[0]);
        } else if (c.kind == DrawCondition::Kind::Apart && ids.size() == 2) {
            units.apart.emplace_back(ids[0], ids[1]);
        } else if (c.kind == DrawCondition::Kind::Fixed && ids.size() == 1 && c.group >= 1 && c.group <= tables) {
            fixed[std::size_t(ids[0])] = c.group - 1;
        }
    }
    QHash<int, int> setOf;
    for (int p = 0; p < people.size(); ++p) {
        const int root = find(p);
        if (!setOf.contains(root)) {
            setOf.insert(root, int(units.sets.size()));
            units.sets.emplace_back();
            units.setGroup.push_back(-1);
        }
        const int s = setOf.value(root);
        units.sets[std::size_t(s)].push_back(p);
        if (fixed[std::size_t(p)] >= 0)
            units.setGroup[std::size_t(s)] = fixed[std::size_t(p)];
    }
    // Only sets of two or more and fixed singles bind anyone.
    Units bound;
    bound.apart = units.apart;
    for (std::size_t s = 0; s < units.sets.size(); ++s) {
        if (units.sets[s].size() > 1 || units.setGroup[s] >= 0) {
            bound.sets.push_back(units.sets[s]);
            bound.setGroup.push_back(units.setGroup[s]);
        }
    }
    return bound;
}

// The rounds' groups as the search moves people between them.
//
// Invariants: members[r][g] holds exactly the people whose groupOf is g in round r, at most cap[g];
// meet[a·n + b] = meet[b·n + a] is how many rounds seat a and b together; cost() = ApartScale × (pairs kept
// apart that sit together, over rounds) + PairScale × Σ C(meet, 2) + Σ over rounds of the weekly meetings
// of the pairs seated together. Frozen people (bound by a condition in that round) never move.
//
// A step looks at the people in a conflict (a pair met twice, or kept apart, in that round) and swaps one
// of them with someone of another group of the same round, the swap that lowers the cost most and is not
// tabu (both swapped people stay put in that round for a few steps unless the swap beats the best seen).
// After many steps without a new best, a few random swaps shake the plan loose. E.g. 8 people, 2 rounds,
// {0123}{4567} twice: 6 + 6 repeats, cost 12 × PairScale; swapping 0 and 4 in round 1 gives {4123}{0567}:
// pairs 12, 13, 23, 56, 57, 67 still met twice, cost 6 × PairScale; 1 ↔ 5 then gives 4 (the least there).
class Search
{
public:
    static constexpr qint64 PairScale = qint64(1) << 20;
    static constexpr qint64 ApartScale = qint64(1) << 40;

    Search(int people, const std::vector<int>& cap, int rounds, quint64 seed);
    void setWeekly(std::vector<std::uint8_t> weekly) { m_weekly = std::move(weekly); }
    void setApart(const std::vector<std::pair<int, int>>& apart);
    // Meetings of rounds played before the ones searched: they count, but nobody moves in them.
    void addPlayed(const std::vector<std::vector<int>>& groups);
    // The table each person sat at in round r before a change (-1: none); sitting elsewhere costs
    // MoveScale, so that the search moves as few people as it can.
    void setHomes(std::vector<int> homes) { m_home = std::move(homes); }
    static constexpr qint64 MoveScale = 1;
    // Pairs met more than once, counted from the meetings (played rounds included).
    qint64 repeats() const { return (m_cost % ApartScale) / PairScale; }
    // Round r from groups (indexes into cap), frozen people marked.
    void placeRound(int r, const Round& groups, const std::vector<char>& frozen);
    // Round r built by placing each person where they meet the fewest, units first.
    void greedyRound(int r, const Units& units);
    // Steps until the repeats reach target (and nothing kept apart sits together), the budget is spent or
    // progress says stop. The best plan seen stays.
    void run(qint64 target, const DayPlanBudget& budget, const PlanProgress& progress);

    int groupOf(int r, int p) const { return m_groupOf[idx(r, p)]; }
    const std::vector<int>& members(int r, int g) const
    {
        return m_members[std::size_t(r) * std::size_t(m_tables) + std::size_t(g)];
    }
    bool frozen(int r, int p) const { return m_frozen[idx(r, p)] != 0; }

private:
    std::size_t idx(int r, int p) const { return std::size_t(r) * std::size_t(m_n) + std::size_t(p); }
    std::size_t pair(int a, int b) const { return std::size_t(a) * std::size_t(m_n) + std::size_t(b); }
    qint64 joinCost(int a, int b) const;  // what seating a with b once more adds
    qint64 leaveCost(int a, int b) const; // what seating a apart from b once less takes away
    void meetAll(int r, int g, int p, int by);
    void put(int r, int g, int p);
    qint64 swapDelta(int r, int x, int y) const;
    void swap(int r, int x, int y);
    std::vector<std::pair<int, int>> conflicts() const;
    void keepBest();
    void restoreBest();

    int m_n;
    int m_tables;
    int m_rounds;
    std::vector<int> m_cap;
    Random m_random;
    std::vector<int> m_groupOf;
    std::vector<std::vector<int>> m_members;
    std::vector<char> m_frozen;
    std::vector<std::uint8_t> m_meet;
    std::vector<std::uint8_t> m_apart;
    std::vector<std::uint8_t> m_weekly;
    std::vector<int> m_home;
    qint64 m_cost = 0;
    qint64 m_bestCost = 0;
    std::vector<int> m_bestGroupOf;
};

Search::Search(int people, const std::vector<int>& cap, int rounds, quint64 seed)
    : m_n(people), m_tables(int(cap.size())), m_rounds(rounds), m_cap(cap), m_random(seed),
      m_groupOf(std::size_t(rounds) * std::size_t(people), -1), m_members(std::size_t(rounds) * cap.size()),
      m_frozen(std::size_t(rounds) * std::size_t(people), 0), m_meet(std::size_t(people) * std::size_t(people), 0),
      m_apart(std::size_t(people) * std::size_t(people), 0)
{
}

void Search::setApart(const std::vector<std::pair<int, int>>& apart)
{
    for (const auto& [a, b] : apart) {
        m_apart[pair(a, b)] = 1;
        m_apart[pair(b, a)] = 1;
    }
}

qint64 Search::joinCost(int a, int b) const
{
    const std::size_t ab = pair(a, b);
    return PairScale * m_meet[ab] + ApartScale * m_apart[ab] + (m_weekly.empty() ? 0 : m_weekly[ab]);
}

qint64 Search::leaveCost(int a, int b) const
{
    const std::size_t ab = pair(a, b);
    return PairScale * (m_meet[ab] - 1) + ApartScale * m_apart[ab] + (m_weekly.empty() ? 0 : m_weekly[ab]);
}

void Search::meetAll(int r, int g, int p, int by)
{
    for (const int z : members(r, g)) {
        if (z == p)
            continue;
        m_meet[pair(p, z)] = std::uint8_t(m_meet[pair(p, z)] + by);
        m_meet[pair(z, p)] = m_meet[pair(p, z)];
    }
}

void Search::put(int r, int g, int p)
{
    for (const int z : members(r, g))
        m_cost += joinCost(p, z);
    m_members[std::size_t(r) * std::size_t(m_tables) + std::size_t(g)].push_back(p);
    m_groupOf[idx(r, p)] = g;
    meetAll(r, g, p, 1);
}

void Search::placeRound(int r, const Round& groups, const std::vector<char>& frozen)
{
    for (int g = 0; g < int(groups.size()); ++g) {
        for (const int p : groups[std::size_t(g)]) {
            put(r, g, p);
            if (!m_home.empty() && m_home[idx(r, p)] >= 0 && m_home[idx(r, p)] != g)
                m_cost += MoveScale;
        }
    }
    for (int p = 0; p < m_n; ++p)
        m_frozen[idx(r, p)] = frozen[std::size_t(p)];
}

void Search::greedyRound(int r, const Units& units)
{
    std::vector<int> room = m_cap;
    std::vector<char> placed(std::size_t(m_n), 0);
    const auto best = [&](const std::vector<int>& who) {
        int chosen = -1;
        qint64 least = 0;
        int ties = 0;
        for (int g = 0; g < m_tables; ++g) {
            if (room[std::size_t(g)] < int(who.size()))
                continue;
            qint64 cost = 0;
            for (const int p : who) {
                for (const int z : members(r, g))
                    cost += joinCost(p, z);
            }
            if (chosen < 0 || cost < least) {
                chosen = g;
                least = cost;
                ties = 1;
            } else if (cost == least && m_random.below(++ties) == 0) {
                chosen = g;
            }
        }
        return chosen;
    };
    const auto seat = [&](const std::vector<int>& who, int g) {
        for (const int p : who) {
            put(r, g, p);
            placed[std::size_t(p)] = 1;
            m_frozen[idx(r, p)] = 1;
        }
        room[std::size_t(g)] -= int(who.size());
    };
    // Fixed sets first, then the larger sets, so that the bound people find room.
    std::vector<std::size_t> order(units.sets.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const bool fa = units.setGroup[a] >= 0;
        const bool fb = units.setGroup[b] >= 0;
        if (fa != fb)
            return fa;
        return units.sets[a].size() > units.sets[b].size();
    });
    for (const std::size_t s : order) {
        const std::vector<int>& who = units.sets[s];
        const int fixed = units.setGroup[s];
        if (fixed >= 0 && room[std::size_t(fixed)] >= int(who.size())) {
            seat(who, fixed);
        } else if (fixed < 0 && who.size() > 1) {
            const int g = best(who);
            if (g >= 0)
                seat(who, g);
        }
    }
    std::vector<int> free;
    for (int p = 0; p < m_n; ++p) {
        if (!placed[std::size_t(p)])
            free.push_back(p);
    }
    m_random.shuffle(free);
    for (const int p : free) {
        const int g = best({p});
        put(r, g, p);
        --room[std::size_t(g)];
    }
}

qint64 Search::swapDelta(int r, int x, int y) const
{
    const int gx = groupOf(r, x);
    const int gy = groupOf(r, y);
    qint64 delta = 0;
    for (const int z : members(r, gx)) {
        if (z != x)
            delta += joinCost(y, z) - leaveCost(x, z);
    }
    for (const int w : members(r, gy)) {
        if (w != y)
            delta += joinCost(x, w) - leaveCost(y, w);
    }
    if (!m_home.empty()) {
        const auto away = [&](int p, int g) {
            const int home = m_home[idx(r, p)];
            return home >= 0 && home != g ? MoveScale : 0;
        };
        delta += away(x, gy) - away(x, gx) + away(y, gx) - away(y, gy);
    }
    return delta;
}

void Search::addPlayed(const std::vector<std::vector<int>>& groups)
{
    for (const std::vector<int>& group : groups) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            for (std::size_t j = i + 1; j < group.size(); ++j) {
                const std::size_t ab = pair(group[i], group[j]);
                m_cost += PairScale * m_meet[ab];
                m_meet[ab] = std::uint8_t(m_meet[ab] + 1);
                m_meet[pair(group[j], group[i])] = m_meet[ab];
            }
        }
    }
}

void Search::swap(int r, int x, int y)
{
    m_cost += swapDelta(r, x, y);
    const int gx = groupOf(r, x);
    const int gy = groupOf(r, y);
    meetAll(r, gx, x, -1);
    meetAll(r, gy, y, -1);
    auto& mx = m_members[std::size_t(r) * std::size_t(m_tables) + std::size_t(gx)];
    auto& my = m_members[std::size_t(r) * std::size_t(m_tables) + std::size_t(gy)];
    *std::find(mx.begin(), mx.end(), x) = y;
    *std::find(my.begin(), my.end(), y) = x;
    m_groupOf[idx(r, x)] = gy;
    m_groupOf[idx(r, y)] = gx;
    meetAll(r, gx, y, 1);
    meetAll(r, gy, x, 1);
}

// (round, person) of everyone free to move who sits in a conflict; with no conflict left and weekly
// meetings weighed, those who sit with someone they met in the weekly draws.
std::vector<std::pair<int, int>> Search::conflicts() const
{
    std::vector<std::pair<int, int>> found;
    for (const bool weekly : {false, true}) {
        if (weekly && (!found.empty() || m_weekly.empty()))
            break;
        for (int r = 0; r < m_rounds; ++r) {
            for (int g = 0; g < m_tables; ++g) {
                const auto& group = members(r, g);
                for (const int a : group) {
                    if (frozen(r, a))
                        continue;
                    const bool conflict = std::any_of(group.begin(), group.end(), [&](int b) {
                        const std::size_t ab = pair(a, b);
                        return b != a && (weekly ? m_weekly[ab] > 0 : m_meet[ab] > 1 || m_apart[ab] > 0);
                    });
                    if (conflict)
                        found.emplace_back(r, a);
                }
            }
        }
    }
    return found;
}

void Search::keepBest()
{
    m_bestCost = m_cost;
    m_bestGroupOf = m_groupOf;
}

void Search::restoreBest()
{
    for (int r = 0; r < m_rounds; ++r) {
        for (int p = 0; p < m_n; ++p) {
            const int want = m_bestGroupOf[idx(r, p)];
            if (groupOf(r, p) == want)
                continue;
            // Someone of the wanted group who belongs elsewhere takes p's place.
            for (const int y : members(r, want)) {
                if (m_bestGroupOf[idx(r, y)] != want) {
                    swap(r, p, y);
                    break;
                }
            }
        }
    }
}

void Search::run(qint64 target, const DayPlanBudget& budget, const PlanProgress& progress)
{
    QElapsedTimer clock;
    clock.start();
    keepBest();
    std::vector<qint64> tabu(m_groupOf.size(), -1);
    const qint64 stallLimit = 400 + 40LL * m_n;
    qint64 sinceBest = 0;
    int shaken = 0; // shakes since the last new best
    qint64 weeklyTries = 0;
    constexpr int Sample = 48;
    std::vector<std::pair<int, int>> moves;
    for (qint64 step = 0; step < budget.steps; ++step) {
        const qint64 repeats = (m_cost % ApartScale) / PairScale;
        const bool apartMet = m_cost < ApartScale;
        if (apartMet && repeats <= target && (m_weekly.empty() || m_cost % PairScale == 0 || weeklyTries > 20000))
            break;
        if ((step & 255) == 0) {
            if (clock.elapsed() > budget.milliseconds)
                break;
            if (progress && !progress(int(step * 1000 / budget.steps), 1000))
                break;
        }
        if (apartMet && repeats <= target)
            ++weeklyTries;
        std::vector<std::pair<int, int>> found = conflicts();
        if (found.empty())
            break;
        if (int(found.size()) > Sample) {
            m_random.shuffle(found);
            found.resize(Sample);
        }
        qint64 bestDelta = 0;
        int ties = 0;
        moves.clear();
        for (const auto& [r, x] : found) {
            const int gx = groupOf(r, x);
            for (int y = 0; y < m_n; ++y) {
                if (groupOf(r, y) == gx || frozen(r, y))
                    continue;
                const qint64 delta = swapDelta(r, x, y);
                const bool isTabu = tabu[idx(r, x)] > step || tabu[idx(r, y)] > step;
                if (isTabu && m_cost + delta >= m_bestCost)
                    continue;
                if (ties == 0 || delta < bestDelta) {
                    bestDelta = delta;
                    ties = 1;
                    moves.assign(1, {r * m_n + x, y});
                } else if (delta == bestDelta) {
                    ++ties;
                    moves.emplace_back(r * m_n + x, y);
                }
            }
        }
        if (moves.empty())
            continue;
        const auto [rx, y] = moves[std::size_t(m_random.below(int(moves.size())))];
        const int r = rx / m_n;
        const int x = rx % m_n;
        swap(r, x, y);
        tabu[idx(r, x)] = step + 2 + m_random.below(4);
        tabu[idx(r, y)] = step + 2 + m_random.below(4);
        if (m_cost < m_bestCost) {
            keepBest();
            sinceBest = 0;
            shaken = 0;
        } else if (++sinceBest > stallLimit) {
            if (++shaken > budget.shakes)
                break;
            // Shaken from the best seen: a few random swaps among free people of random rounds.
            restoreBest();
            for (int k = 0, shakes = 2 + m_random.below(4); k < shakes; ++k) {
                const int sr = m_random.below(m_rounds);
                const int a = m_random.below(m_n);
                const int b = m_random.below(m_n);
                if (groupOf(sr, a) != groupOf(sr, b) && !frozen(sr, a) && !frozen(sr, b))
                    swap(sr, a, b);
            }
            sinceBest = 0;
        }
    }
    if (m_cost > m_bestCost)
        restoreBest();
}

// The least-cost assignment of rows to columns of a square matrix (the Hungarian method with potentials):
// the column of each row. Invariant: u[i] + v[j] <= cost[i][j], with equality on every assigned cell.
std::vector<int> leastAssignment(const std::vector<std::vector<int>>& cost)
{
    const int n = int(cost.size());
    constexpr int Inf = std::numeric_limits<int>::max() / 2;
    std::vector<int> u(std::size_t(n) + 1, 0);
    std::vector<int> v(std::size_t(n) + 1, 0);
    std::vector<int> rowOf(std::size_t(n) + 1, 0); // column j (1-based) → its row, 0 when free
    std::vector<int> way(std::size_t(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        rowOf[0] = i;
        int j0 = 0;
        std::vector<int> least(std::size_t(n) + 1, Inf);
        std::vector<char> used(std::size_t(n) + 1, 0);
        do {
            used[std::size_t(j0)] = 1;
            const int i0 = rowOf[std::size_t(j0)];
            int delta = Inf;
            int j1 = 0;
            for (int j = 1; j <= n; ++j) {
                if (used[std::size_t(j)])
                    continue;
                const int reduced =
                    cost[std::size_t(i0 - 1)][std::size_t(j - 1)] - u[std::size_t(i0)] - v[std::size_t(j)];
                if (reduced < least[std::size_t(j)]) {
                    least[std::size_t(j)] = reduced;
                    way[std::size_t(j)] = j0;
                }
                if (least[std::size_t(j)] < delta) {
                    delta = least[std::size_t(j)];
                    j1 = j;
                }
            }
            for (int j = 0; j <= n; ++j) {
                if (used[std::size_t(j)]) {
                    u[std::size_t(rowOf[std::size_t(j)])] += delta;
                    v[std::size_t(j)] -= delta;
                } else {
                    least[std::size_t(j)] -= delta;
                }
            }
            j0 = j1;
        } while (rowOf[std::size_t(j0)] != 0);
        do {
            const int j1 = way[std::size_t(j0)];
            rowOf[std::size_t(j0)] = rowOf[std::size_t(j1)];
            j0 = j1;
        } while (j0 != 0);
    }
    std::vector<int> columnOf(std::size_t(n), 0);
    for (int j = 1; j <= n; ++j)
        columnOf[std::size_t(rowOf[std::size_t(j)] - 1)] = j - 1;
    return columnOf;
}

// Table numbers for each round's groups, round after round: the groups of one size take the numbers of
// that size so that their people sit, all told, least often at a table they sat at before (a third
// time at one table weighs more than a second time for several); a group holding someone fixed keeps
// its number.
std::vector<std::vector<int>> tableNumbers(const Search& search, const Shape& shape, int people, int rounds,
                                           const std::vector<char>& pinned)
{
    const int tables = shape.tables();
    std::vector<int> visits(std::size_t(people) * std::size_t(tables), 0);
    std::vector<std::vector<int>> numberOf(static_cast<std::size_t>(rounds)); // round → group → table
    // Sitting at a table the v-th time more: 0, 1, 8, 64, ... (capped, so that sums stay in range).
    const auto again = [](int v) { return v == 0 ? 0 : 1 << (3 * std::min(v - 1, 6)); };
    for (int r = 0; r < rounds; ++r) {
        std::vector<int>& number = numberOf[std::size_t(r)];
        number.resize(std::size_t(tables));
        std::iota(number.begin(), number.end(), 0);
        // Groups sit at tables of their own size (the search keeps group g at table g's size).
        QHash<int, std::vector<int>> bySize;
        for (int g = 0; g < tables; ++g) {
            if (!pinned[std::size_t(r) * std::size_t(tables) + std::size_t(g)])
                bySize[shape.places[std::size_t(g)] * 8 + shape.filled[std::size_t(g)]].push_back(g);
        }
        for (const std::vector<int>& groups : std::as_const(bySize)) {
            std::vector<std::vector<int>> cost(groups.size(), std::vector<int>(groups.size(), 0));
            for (std::size_t i = 0; i < groups.size(); ++i) {
                for (std::size_t j = 0; j < groups.size(); ++j) {
                    for (const int p : search.members(r, groups[i]))
                        cost[i][j] += again(visits[std::size_t(p) * std::size_t(tables) + std::size_t(groups[j])]);
                }
            }
            const std::vector<int> column = leastAssignment(cost);
            for (std::size_t i = 0; i < groups.size(); ++i)
                number[std::size_t(groups[i])] = groups[std::size_t(column[i])];
        }
        for (int g = 0; g < tables; ++g) {
            for (const int p : search.members(r, g))
                ++visits[std::size_t(p) * std::size_t(tables) + std::size_t(number[std::size_t(g)])];
        }
    }
    return numberOf;
}

// A first seating in which nobody sits one seat more than once in any four of their rounds, and so each
// seat ⌊R/4⌋ or ⌈R/4⌉ times: the edges person-block → group of a bipartite graph (a block is four rounds of
// one person, so every node has at most four edges) coloured with the four seats by swapping the colours
// along alternating paths (König's theorem: as many colours as the largest degree suffice). A group of
// fewer people then trades the colours it lacks below its size for those it uses above.
// E.g. one person p in groups g1..g4 in rounds 1..4: p's block has four edges, each group four; an edge
// whose free colours differ at its ends (A free at p, B free at g3, A used at g3) flips the A/B path from
// g3 and then takes A.
std::vector<std::vector<int>> firstSeats(const Search& search, int people, int rounds, int tables)
{
    const int blocks = (rounds + 3) / 4;
    const int left = people * blocks;
    const std::size_t nodes = std::size_t(left) + std::size_t(rounds) * std::size_t(tables);
    std::vector<std::array<int, 4>> at(nodes, {-1, -1, -1, -1}); // node, colour → edge
    std::vector<std::array<int, 2>> ends;
    std::vector<int> colour;
    const auto other = [&](int e, int node) {
        return ends[std::size_t(e)][0] == node ? ends[std::size_t(e)][1] : ends[std::size_t(e)][0];
    };
    const auto freeAt = [&](int node) {
        for (int c = 0; c < 4; ++c) {
            if (at[std::size_t(node)][std::size_t(c)] < 0)
                return c;
        }
        return 0;
    };
    for (int r = 0; r < rounds; ++r) {
        for (int g = 0; g < tables; ++g) {
            for (const int p : search.members(r, g)) {
                const int u = p * blocks + r / 4;
                const int v = left + r * tables + g;
                const int e = int(ends.size());
                ends.push_back({u, v});
                colour.push_back(-1);
                const int a = freeAt(u);
                const int b = freeAt(v);
                if (at[std::size_t(v)][std::size_t(a)] >= 0) {
                    std::vector<int> path;
                    for (int x = v, c = a; at[std::size_t(x)][std::size_t(c)] >= 0; c = (c == a ? b : a)) {
                        const int f = at[std::size_t(x)][std::size_t(c)];
                        path.push_back(f);
                        x = other(f, x);
                    }
                    for (const int f : path) {
                        for (const int node : ends[std::size_t(f)])
                            at[std::size_t(node)][std::size_t(colour[std::size_t(f)])] = -1;
                    }
                    for (const int f : path) {
                        colour[std::size_t(f)] = colour[std::size_t(f)] == a ? b : a;
                        for (const int node : ends[std::size_t(f)])
                            at[std::size_t(node)][std::size_t(colour[std::size_t(f)])] = f;
                    }
                }
                colour[std::size_t(e)] = a;
                at[std::size_t(u)][std::size_t(a)] = e;
                at[std::size_t(v)][std::size_t(a)] = e;
            }
        }
    }
    std::vector<std::vector<int>> order(static_cast<std::size_t>(rounds) * std::size_t(tables));
    for (int r = 0; r < rounds; ++r) {
        for (int g = 0; g < tables; ++g) {
            const int v = left + r * tables + g;
            const int size = int(search.members(r, g).size());
            std::vector<int>& seated = order[std::size_t(v - left)];
            seated.assign(std::size_t(size), -1);
            std::vector<int> high;
            for (int c = 0; c < 4; ++c) {
                const int e = at[std::size_t(v)][std::size_t(c)];
                if (e < 0)
                    continue;
                const int p = ends[std::size_t(e)][0] / blocks;
                if (c < size)
                    seated[std::size_t(c)] = p;
                else
                    high.push_back(p);
            }
            for (int& place : seated) {
                if (place < 0) {
                    place = high.back();
                    high.pop_back();
                }
            }
        }
    }
    return order;
}

// Seats for every group, from firstSeats: each group in turn takes the order of its people that brings
// down most the squares of the differences between a person's counts at two seats (as SeatSpread
// counts them), over a few passes; an even seating stays as it is.
std::vector<std::vector<int>> seatsFor(const Search& search, int people, int rounds, int tables)
{
    std::vector<std::array<int, 4>> count(std::size_t(people), {0, 0, 0, 0});
    std::vector<std::vector<int>> order = firstSeats(search, people, rounds, tables); // seat → person
    for (const std::vector<int>& seated : order) {
        for (std::size_t s = 0; s < seated.size(); ++s)
            ++count[std::size_t(seated[s])][s];
    }
    std::vector<int> inFour(std::size_t(people), 0);
    for (int r = 0; r < rounds; ++r) {
        for (int g = 0; g < tables; ++g) {
            if (search.members(r, g).size() == 4) {
                for (const int p : search.members(r, g))
                    ++inFour[std::size_t(p)];
            }
        }
    }
    // Squares of the differences between a person's counts at two seats; for someone who sat in a group
    // of three, D only counts where it runs ahead of a seat A to C (fewer D seats than their rounds).
    const auto term = [](int x, bool oneSided) { return oneSided && x < 0 ? 0 : x * x; };
    const auto gain = [&](int p, int s) {
        const std::array<int, 4>& c = count[std::size_t(p)];
        const bool always = inFour[std::size_t(p)] == rounds;
        int g = 0;
        for (int t = 0; t < 4; ++t) {
            if (t == s)
                continue;
            const bool dInvolved = s == 3 || t == 3;
            const bool oneSided = dInvolved && !always;
            // The difference oriented so that D's lead is positive.
            const int before = t == 3 ? c[std::size_t(t)] - c[std::size_t(s)] : c[std::size_t(s)] - c[std::size_t(t)];
            const int after = t == 3 ? before - 1 : before + 1;
            g += term(after, oneSided) - term(before, oneSided);
        }
        return g;
    };
    for (int pass = 0; pass < 8; ++pass) {
        for (int r = 0; r < rounds; ++r) {
            for (int g = 0; g < tables; ++g) {
                std::vector<int>& seated = order[std::size_t(r) * std::size_t(tables) + std::size_t(g)];
                for (std::size_t s = 0; s < seated.size(); ++s)
                    --count[std::size_t(seated[s])][s];
                std::vector<int> trial = search.members(r, g);
                std::sort(trial.begin(), trial.end());
                std::vector<int> best = trial;
                bool first = true;
                int least = 0;
                do {
                    int cost = 0;
                    for (std::size_t s = 0; s < trial.size(); ++s)
                        cost += gain(trial[s], int(s));
                    if (first || cost < least) {
                        first = false;
                        least = cost;
                        best = trial;
                    }
                } while (std::next_permutation(trial.begin(), trial.end()));
                seated = best;
                for (std::size_t s = 0; s < seated.size(); ++s)
                    ++count[std::size_t(seated[s])][s];
            }
        }
    }
    return order;
}

} // namespace

int PlanLowerBound(int count, int rounds)
{
    if (count < 2 || rounds < 1)
        return 0;
    const Shape shape = shapeFor(count);
    qint64 perRound = 0;
    int fewest = 4;
    for (const int f : shape.filled) {
        perRound += pairs(f);
        fewest = std::min(fewest, f);
    }
    // Counting: more meetings than pairs.
    const qint64 counting = std::max<qint64>(0, rounds * perRound - pairs(count));
    // Each person meets at least rounds × (fewest − 1) times, among count − 1 others.
    const qint64 each = std::max<qint64>(0, qint64(rounds) * (fewest - 1) - (count - 1));
    const qint64 person = (each * count + 1) / 2;
    // Pigeonhole: after the first round, each group takes its people from the first round's groups.
    qint64 pigeon = 0;
    for (const int f : shape.filled)
        pigeon += leastPairs(f, shape.tables());
    pigeon *= rounds - 1;
    return int(std::max({counting, person, pigeon}));
}

PlanFigures MeasurePlan(const QList<GroupTable>& rounds)
{
    QHash<QString, int> meetings;
    for (const GroupTable& table : rounds) {
        for (const GroupRow& row : table) {
            for (int i = 0; i < row.places.size(); ++i) {
                for (int j = i + 1; j < row.places.size(); ++j) {
                    const QString& a = row.places.at(i);
                    const QString& b = row.places.at(j);
                    if (!a.isEmpty() && !b.isEmpty())
                        ++meetings[a < b ? a + QChar(u'\n') + b : b + QChar(u'\n') + a];
                }
            }
        }
    }
    PlanFigures figures;
    for (const int m : std::as_const(meetings))
        figures.repeats += std::max(0, m - 1);
    figures.seatSpread = SeatSpread(rounds);
    return figures;
}

int SeatSpread(const QList<GroupTable>& rounds)
{
    struct Seats
    {
        std::array<int, 4> count{};
        int inFour = 0;
    };
    QHash<QString, Seats> seats;
    for (const GroupTable& table : rounds) {
        for (const GroupRow& row : table) {
            const auto filled =
                std::count_if(row.places.begin(), row.places.end(), [](const QString& p) { return !p.isEmpty(); });
            for (int s = 0; s < row.places.size() && s < 4; ++s) {
                if (row.places.at(s).isEmpty())
                    continue;
                Seats& mine = seats[row.places.at(s)];
                ++mine.count[std::size_t(s)];
                if (filled == 4)
                    ++mine.inFour;
            }
        }
    }
    int spread = 0;
    for (const Seats& mine : std::as_const(seats)) {
        const int last = mine.inFour == int(rounds.size()) ? 4 : 3;
        const auto [least, most] = std::minmax_element(mine.count.begin(), mine.count.begin() + last);
        spread = std::max(spread, *most - *least);
    }
    return spread;
}

DayPlan PlanDay(const DayPlanInput& input, const PlanProgress& progress, const DayPlanBudget& budget)
{
    DayPlan plan;
    const int n = int(std::min<qsizetype>(input.people.size(), MostPlanPeople));
    const int rounds = std::clamp(input.rounds, 1, MostPlanRounds);
    if (n == 0)
        return plan;
    const QStringList people = input.people.mid(0, n);
    const Shape shape = shapeFor(n);
    const int tables = shape.tables();
    const Units units = unitsFor(input.conditions, people, tables);
    Random random(input.seed);

    Search search(n, shape.filled, rounds, input.seed ^ 0x5deece66dULL);
    search.setApart(units.apart);
    if (!input.season.isEmpty()) {
        const SeasonWeights weights(input.season, people);
        std::vector<std::uint8_t> weekly(std::size_t(n) * std::size_t(n), 0);
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                if (a != b)
                    weekly[std::size_t(a) * std::size_t(n) + std::size_t(b)] =
                        std::uint8_t(std::min(weights.meetings(a, b), 255));
            }
        }
        search.setWeekly(std::move(weekly));
    }

    // A construction serves where nobody is bound by a condition; its points are today's people in a
    // seeded order, so that each seed gives another plan.
    std::vector<Round> built =
        units.sets.empty() && units.apart.empty() ? construction(n, shape) : std::vector<Round>{};
    std::vector<int> label(static_cast<std::size_t>(n));
    std::iota(label.begin(), label.end(), 0);
    random.shuffle(label);
    const std::vector<char> none(std::size_t(n), 0);
    for (int r = 0; r < rounds; ++r) {
        if (r < int(built.size())) {
            Round round = built[std::size_t(r)];
            // The constructed groups take the builder's tables of their size.
            Round placed(static_cast<std::size_t>(tables));
            std::vector<char> used(std::size_t(tables), 0);
            for (auto& group : round) {
                for (int& p : group)
                    p = label[std::size_t(p)];
                for (int t = 0; t < tables; ++t) {
                    if (!used[std::size_t(t)] && shape.filled[std::size_t(t)] == int(group.size())) {
                        placed[std::size_t(t)] = group;
                        used[std::size_t(t)] = 1;
                        break;
                    }
                }
            }
            search.placeRound(r, placed, none);
        } else {
            search.greedyRound(r, units);
        }
    }

    int forced = 0;
    for (const auto& set : units.sets)
        forced += int(pairs(qint64(set.size()))) * (rounds - 1);
    plan.lowerBound = std::max(PlanLowerBound(n, rounds), forced);
    search.run(plan.lowerBound, budget, progress);

    std::vector<char> pinned(std::size_t(rounds) * std::size_t(tables), 0);
    for (std::size_t s = 0; s < units.sets.size(); ++s) {
        const int g = units.setGroup[s];
        if (g < 0)
            continue;
        for (int r = 0; r < rounds; ++r) {
            const int p = units.sets[s].front();
            if (search.frozen(r, p) && search.groupOf(r, p) == g)
                pinned[std::size_t(r) * std::size_t(tables) + std::size_t(g)] = 1;
        }
    }
    const std::vector<std::vector<int>> numbers = tableNumbers(search, shape, n, rounds, pinned);
    const std::vector<std::vector<int>> seats = seatsFor(search, n, rounds, tables);
    DrawConditions unmet;
    for (int r = 0; r < rounds; ++r) {
        GroupTable table(tables);
        for (int t = 0; t < tables; ++t) {
            table[t].number = QString::number(t + 1);
            table[t].places = QStringList(shape.places[std::size_t(t)], QString());
        }
        for (int g = 0; g < tables; ++g) {
            const int t = numbers[std::size_t(r)][std::size_t(g)];
            const std::vector<int>& seated = seats[std::size_t(r) * std::size_t(tables) + std::size_t(g)];
            for (std::size_t s = 0; s < seated.size(); ++s)
                table[t].places[qsizetype(s)] = people.at(seated[s]);
        }
        for (const DrawCondition& c : UnmetConditions(table, ConditionsFor(input.conditions, people))) {
            if (!unmet.contains(c))
                unmet.append(c);
        }
        plan.rounds.append(std::move(table));
    }
    // Kept order for the unmet ones.
    DrawConditions ordered;
    for (const DrawCondition& c : input.conditions) {
        if (unmet.contains(c) && !ordered.contains(c))
            ordered.append(c);
    }
    plan.unmet = ordered;
    plan.figures = MeasurePlan(plan.rounds);
    return plan;
}

namespace {

// The groups of table as people's indexes (names not in index left out), one entry a row.
std::vector<std::vector<int>> groupsOf(const GroupTable& table, const QHash<QString, int>& index)
{
    std::vector<std::vector<int>> groups;
    for (const GroupRow& row : table) {
        std::vector<int> group;
        for (const QString& name : row.places) {
            const int p = name.isEmpty() ? -1 : index.value(name, -1);
            if (p >= 0)
                group.push_back(p);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// The row's people placed as they sat where they still sit, the newcomers in the free places in order.
QStringList keepSeats(const QStringList& before, const QStringList& people, qsizetype places)
{
    QStringList row(places, QString());
    QStringList rest;
    for (const QString& name : people) {
        const qsizetype at = before.indexOf(name);
        if (at >= 0 && at < places && row.at(at).isEmpty())
            row[at] = name;
        else
            rest.append(name);
    }
    for (qsizetype i = 0; i < places && !rest.isEmpty(); ++i) {
        if (row.at(i).isEmpty())
            row[i] = rest.takeFirst();
    }
    return row;
}

} // namespace

DayReplan ReplanDay(const DayReplanInput& input, const DayPlanBudget& budget)
{
    DayReplan result;
    result.rounds = input.rounds;
    const int total = int(input.rounds.size());
    const int from = std::clamp(input.from, 0, total);
    if (from >= total)
        return result;
    // Who plays from round `from` on: the change applied to each round left, as a single draw takes it.
    QList<GroupTable> changed;
    for (int r = from; r < total; ++r) {
        GroupTable round = input.rounds.at(r);
        if (!input.leaving.isEmpty())
            round = LeaveDraw(round, input.leaving, {}, input.conditions).table;
        if (!input.joining.isEmpty())
            round = JoinDraw(round, input.joining, {}, input.conditions).table;
        changed.append(round);
    }
    QStringList people;
    for (const GroupRow& row : changed.constFirst()) {
        for (const QString& name : row.places) {
            if (!name.isEmpty())
                people.append(name);
        }
    }
    const int n = int(people.size());
    if (n == 0) {
        for (int r = from; r < total; ++r)
            result.rounds[r] = changed.at(r - from);
        return result;
    }
    QHash<QString, int> index;
    for (int i = 0; i < n; ++i)
        index.insert(people.at(i), i);
    int tables = 0;
    for (const GroupTable& round : changed)
        tables = std::max(tables, int(round.size()));
    const int searched = total - from;

    Search search(n, std::vector<int>(std::size_t(tables), 4), searched, input.seed ^ 0x2545f4914f6cdd1dULL);
    const Units units = unitsFor(input.conditions, people, tables);
    search.setApart(units.apart);
    for (int r = 0; r < from; ++r)
        search.addPlayed(groupsOf(input.rounds.at(r), index));
    // Home: the table each one sat at in the plan before the change.
    std::vector<int> homes(std::size_t(searched) * std::size_t(n), -1);
    for (int r = from; r < total; ++r) {
        const GroupTable& before = input.rounds.at(r);
        for (int t = 0; t < before.size(); ++t) {
            for (const QString& name : before.at(t).places) {
                const int p = name.isEmpty() ? -1 : index.value(name, -1);
                if (p >= 0)
                    homes[std::size_t(r - from) * std::size_t(n) + std::size_t(p)] = t;
            }
        }
    }
    search.setHomes(homes);
    // The bound people stay where the change put them.
    std::vector<char> frozen(std::size_t(n), 0);
    for (const auto& set : units.sets) {
        for (const int p : set)
            frozen[std::size_t(p)] = 1;
    }
    for (int r = from; r < total; ++r) {
        std::vector<std::vector<int>> groups = groupsOf(changed.at(r - from), index);
        groups.resize(std::size_t(tables));
        search.placeRound(r - from, groups, frozen);
    }
    // Repeats the plan had already (played rounds and the rest, the leaver's pairs aside): the change
    // should add none to them.
    QList<GroupTable> kept = input.rounds;
    for (GroupTable& round : kept) {
        for (GroupRow& row : round) {
            for (QString& name : row.places) {
                if (!index.contains(name))
                    name.clear();
            }
        }
    }
    const int before = MeasurePlan(kept).repeats;
    search.run(before, budget, {});

    for (int r = from; r < total; ++r) {
        const GroupTable& old = input.rounds.at(r);
        GroupTable table = changed.at(r - from);
        for (int t = 0; t < table.size(); ++t) {
            QStringList members;
            for (const int p : search.members(r - from, t))
                members.append(people.at(p));
            const QStringList oldPlaces = t < old.size() ? old.at(t).places : QStringList();
            table[t].places = keepSeats(oldPlaces, members, table.at(t).places.size());
        }
        result.rounds[r] = table;
        for (const QString& name : people) {
            // Moved: at another table number than before, or new to the round.
            int was = -1;
            int now = -1;
            for (int t = 0; t < old.size(); ++t) {
                if (old.at(t).places.contains(name))
                    was = t;
            }
            for (int t = 0; t < table.size(); ++t) {
                if (table.at(t).places.contains(name))
                    now = t;
            }
            if (was >= 0 && was != now)
                ++result.moved;
        }
    }
    result.figures = MeasurePlan(result.rounds);
    result.newRepeats = std::max(0, result.figures.repeats - before);
    for (int r = from; r < total; ++r) {
        for (const DrawCondition& c : UnmetConditions(result.rounds.at(r), ConditionsFor(input.conditions, people))) {
            if (!result.unmet.contains(c))
                result.unmet.append(c);
        }
    }
    return result;
}
