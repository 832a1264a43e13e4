// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "seasonsearch.h"

#include "fieldrounds.h"
#include "groupbuilder.h"
#include "seasonweights.h"

#include <algorithm>
#include <array>
#include <QHash>

#include <climits>
#include <cmath>
#include <compare>
#include <numeric>
#include <optional>
#include <tuple>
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
    // 0 <= value < 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    quint64 m_state;
};

// Unmet conditions first, then (for a few people, Layout::threesFirst) who sits in the groups of
// three, then repeats; the rotation only decides between orders equal in those, and what is left of
// the season's new partners only between orders equal in all of them. Where repeats cannot be
// avoided anyway, a grouping that seats in the groups of three those who sat there least often is
// nearly always to be had at the same repeats, while a week that lets it slip leaves someone a group
// of three behind for the season: measured over ten draws of 13, the variance of each person's count
// falls from 0.52 to its floor of 0.07, and the pairs meeting twice from 68 to 64.
struct Cost
{
    qint64 unmet = 0;
    qint64 threes = 0;
    qint64 repeats = 0;
    qint64 rotation = 0;
    qint64 future = 0;

    auto operator<=>(const Cost&) const = default;
    Cost operator+(const Cost& other) const
    {
        return {unmet + other.unmet, threes + other.threes, repeats + other.repeats, rotation + other.rotation,
                future + other.future};
    }
    Cost operator-(const Cost& other) const
    {
        return {unmet - other.unmet, threes - other.threes, repeats - other.repeats, rotation - other.rotation,
                future - other.future};
    }
};

// Today's conditions that can be met, per person (an index in the order): whom they must not sit with,
// whom they must sit with, and the group they are fixed to (-1: none).
struct Needs
{
    std::vector<std::vector<int>> apart;
    std::vector<std::vector<int>> together;
    std::vector<int> fixed;
    // People bound through chains of 同じ組, which often move only all at once: per person the chain
    // (-1: none), per chain its people and the group one of them is fixed to (-1: none).
    std::vector<int> chainOf;
    std::vector<std::vector<int>> chains;
    std::vector<int> chainGroup;

    bool concerns(int person) const
    {
        return fixed[person] >= 0 || !apart[person].empty() || !together[person].empty();
    }
    // What the group's members leave unmet: 2 for a pair kept apart sitting here or a person fixed
    // elsewhere, 1 for each partner to sit with who is not here (the partner's group counts the other
    // 1), so that the sum is twice the unmet pairs.
    qint64 unmet(const int* members, int count, int group) const
    {
        qint64 unmet = 0;
        for (int i = 0; i < count; ++i) {
            const int x = members[i];
            if (fixed[x] >= 0 && fixed[x] != group)
                unmet += 2;
            for (const int q : together[x])
                unmet += std::find(members, members + count, q) == members + count ? 1 : 0;
            for (const int q : apart[x])
                unmet += q > x && std::find(members, members + count, q) != members + count ? 2 : 0;
        }
        return unmet;
    }
    bool unmetHere(int person, const int* members, int count, int group) const
    {
        if (fixed[person] >= 0 && fixed[person] != group)
            return true;
        for (const int q : together[person]) {
            if (std::find(members, members + count, q) == members + count)
                return true;
        }
        for (const int q : apart[person]) {
            if (std::find(members, members + count, q) != members + count)
                return true;
        }
        return false;
    }
};

// Below this many people a season of Length draws cannot avoid repeats (everyone meets about three a
// draw), so seating in the groups of three those who sat there least costs next to none: there it
// goes before repeats. Beyond, it would trade repeats that can be avoided (at 62 people, 0.6 pairs
// meeting twice a season of ten) for counts already within one of each other, and comes after them.
constexpr int ThreesFirstBelow = 3 * SeasonWeights::Length;

// The groups as the group builder cuts the order: group g holds the filled positions
// start[g] .. start[g + 1], and three[g] says it has three set places; threesFirst says whether
// who sits in them counts before repeats (Cost::threes) or with the rotation.
struct Layout
{
    std::vector<int> start;
    std::vector<bool> three;
    bool threesFirst = false;

    explicit Layout(const QStringList& order) : threesFirst(order.size() < ThreesFirstBelow)
    {
        const int n = int(order.size());
        int at = 0;
        for (const GroupRow& row : BuildGroups(order)) {
            start.push_back(at);
            three.push_back(row.places.size() == 3);
            at += std::min(int(row.places.size()), n - at);
        }
        start.push_back(n);
    }
    int groups() const { return int(three.size()); }
    int size(int group) const { return start[group + 1] - start[group]; }
};

qint64 seatCost(const SeasonWeights& w, int person)
{
    return 2 * qint64(w.seatA(person)) + 1;
}

qint64 threeCost(const SeasonWeights& w, int person)
{
    return 2 * qint64(w.three(person)) + 1;
}

// The weight of every pair (a·n + b) and, with common, how many people both met in the season:
// looked up once up front, since the search asks on every swap.
//   weight [a0b0][a0b1] … [a0bn][a1b0] …    common likewise, or empty
struct PairTable
{
    int n = 0;
    std::vector<qint64> weight;
    std::vector<int> common;

    PairTable(const SeasonWeights& w, bool withCommon) : n(w.people())
    {
        weight.resize(std::size_t(n) * std::size_t(n), 0);
        if (withCommon)
            common.resize(weight.size(), 0);
        for (int a = 0; a < n; ++a) {
            for (int b = a + 1; b < n; ++b) {
                weight[at(a, b)] = weight[at(b, a)] = w.pairWeight(a, b);
                if (withCommon)
                    common[at(a, b)] = common[at(b, a)] = w.common(a, b);
            }
        }
    }
    std::size_t at(int a, int b) const { return std::size_t(a) * std::size_t(n) + std::size_t(b); }
};

// Up to this many people the pairs are looked up in a PairTable.
constexpr int PairTableLimit = 100;

// A group's cost with its cheapest member at seat A, as the result seats it. With common partners,
// each pair also counts the people both met already: seating together people whose pasts overlap
// little leaves more groups of strangers for the draws to come.
Cost groupCost(const SeasonWeights& w, const Layout& layout, int group, const int* members, int count,
               const PairTable* pairs, const Needs* needs = nullptr)
{
    Cost cost;
    if (needs)
        cost.unmet = needs->unmet(members, count, group);
    qint64 seat = count > 0 ? LLONG_MAX : 0;
    for (int i = 0; i < count; ++i) {
        seat = std::min(seat, seatCost(w, members[i]));
        if (layout.three[group])
            (layout.threesFirst ? cost.threes : cost.rotation) += threeCost(w, members[i]);
        for (int j = i + 1; j < count; ++j) {
            if (pairs) {
                const std::size_t at = pairs->at(members[i], members[j]);
                cost.repeats += pairs->weight[at];
                if (!pairs->common.empty())
                    cost.future += pairs->common[at];
            } else {
                cost.repeats += w.pairWeight(members[i], members[j]);
            }
        }
    }
    cost.rotation += seat;
    return cost;
}

// The least cost any order could reach: no condition unmet, no repeat, the cheapest people at the
// seats A and in the places of the groups of three, as if each could sit in both.
Cost costFloor(const SeasonWeights& w, const Layout& layout)
{
    std::vector<qint64> seats;
    std::vector<qint64> threes;
    for (int p = 0; p < w.people(); ++p) {
        seats.push_back(seatCost(w, p));
        threes.push_back(threeCost(w, p));
    }
    std::size_t inThree = 0;
    for (int g = 0; g < layout.groups(); ++g)
        inThree += layout.three[g] ? std::size_t(layout.size(g)) : 0;
    std::sort(seats.begin(), seats.end());
    std::sort(threes.begin(), threes.end());
    Cost floor;
    for (std::size_t i = 0; i < std::size_t(layout.groups()) && i < seats.size(); ++i)
        floor.rotation += seats[i];
    for (std::size_t i = 0; i < inThree; ++i)
        (layout.threesFirst ? floor.threes : floor.rotation) += threes[i];
    return floor;
}

// The people per position, searched by swaps between groups. Each group's cost is kept, and the
// groups that hold a repeat are listed so that a swap can start from one of them.
class Seating
{
public:
    Seating(const SeasonWeights& weights, const Layout& layout, const PairTable* pairs, const Needs* needs = nullptr)
        : m_w(weights), m_layout(layout), m_pairs(pairs), m_needs(needs)
    {
        const int n = weights.people();
        m_pos.resize(n);
        for (int i = 0; i < n; ++i)
            m_pos[i] = i;
        if (needs)
            m_where = m_pos;
        for (int g = 0; g < layout.groups(); ++g) {
            for (int i = layout.start[g]; i < layout.start[g + 1]; ++i)
                m_groupOf.push_back(g);
        }
        m_cost.assign(layout.groups(), {});
        m_badAt.assign(layout.groups(), -1);
        for (int g = 0; g < layout.groups(); ++g) {
            setCost(g, costOf(g));
            m_total = m_total + m_cost[g];
        }
    }

    const Cost& total() const { return m_total; }
    const std::vector<int>& positions() const { return m_pos; }

    // One swap of a person (one who repeats a pair, while any does) with someone of another group.
    // Kept when it is no worse (repeats, then rotation, then strangers left), or, worse in repeats,
    // with a chance that falls with how much worse (temperature 0: never). worse tells the caller
    // that the order it left was better; a and b are the positions swapped.
    bool trySwap(SplitMix& random, double temperature, bool& worse, int& a, int& b)
    {
        const int n = int(m_pos.size());
        if (!m_bad.empty() && random.below(8) != 0) {
            const int group = m_bad[random.below(int(m_bad.size()))];
            a = repeating(group, random);
        } else {
            a = random.below(n);
        }
        if (m_needs && m_needs->chainOf[m_pos[a]] >= 0 && random.below(2) == 0) {
            worse = false;
            return tryChain(m_needs->chainOf[m_pos[a]], random, -1);
        }
        b = m_needs ? partnerFor(a, random) : -1;
        // A chain sitting where a belongs makes room by moving elsewhere as one.
        if (b >= 0 && m_needs->chainOf[m_pos[b]] >= 0 && m_needs->chainOf[m_pos[b]] != m_needs->chainOf[m_pos[a]]) {
            worse = false;
            return tryChain(m_needs->chainOf[m_pos[b]], random, random.below(m_layout.groups()));
        }
        if (b < 0)
            b = random.below(n);
        const int ga = m_groupOf[a];
        const int gb = m_groupOf[b];
        if (ga == gb)
            return false;
        const Cost before = m_cost[ga] + m_cost[gb];
        swapPeople(a, b);
        const Cost nowA = costOf(ga);
        const Cost nowB = costOf(gb);
        const Cost delta = (nowA + nowB) - before;
        bool keep = delta <= Cost{};
        // A condition is never traded for anything.
        if (!keep && delta.unmet == 0 && delta.threes == 0 && delta.repeats > 0 && temperature > 0)
            keep = random.unit() < std::exp(-double(delta.repeats) / temperature);
        // The strangers left for later are a guess, so a step that leaves a few less is taken now and
        // then (a shared partner fewer: one in seven), lest the search stop at the first good order.
        if (!keep && delta.unmet == 0 && delta.threes == 0 && delta.repeats == 0 && delta.rotation == 0 &&
            delta.future > 0)
            keep = random.unit() < std::exp(-double(delta.future) / 0.5);
        if (!keep) {
            swapPeople(a, b);
            return false;
        }
        worse = delta > Cost{};
        m_total = m_total + delta;
        setCost(ga, nowA);
        setCost(gb, nowB);
        return true;
    }

private:
    Cost costOf(int group) const
    {
        const int first = m_layout.start[group];
        return groupCost(m_w, m_layout, group, m_pos.data() + first, m_layout.size(group), m_pairs, m_needs);
    }

    // The whole chain into the group one of them is fixed to, or else into target or (-1) one of their
    // groups, those there making room; kept only when no worse.
    bool tryChain(int chain, SplitMix& random, int target)
    {
        const std::vector<int>& people = m_needs->chains[chain];
        if (m_needs->chainGroup[chain] >= 0)
            target = m_needs->chainGroup[chain];
        if (target < 0)
            target = m_groupOf[m_where[people[random.below(int(people.size()))]]];
        const int first = m_layout.start[target];
        const int size = m_layout.size(target);
        if (size < int(people.size()))
            return false;
        std::array<int, 4> room{};
        int rooms = 0;
        for (int i = first; i < first + size; ++i) {
            if (std::find(people.begin(), people.end(), m_pos[i]) == people.end())
                room[rooms++] = i;
        }
        std::array<int, 4> away{};
        int aways = 0;
        for (const int q : people) {
            if (m_groupOf[m_where[q]] != target)
                away[aways++] = m_where[q];
        }
        if (aways == 0)
            return false;
        for (int i = rooms - 1; i > 0; --i)
            std::swap(room[i], room[random.below(i + 1)]);
        std::array<int, 5> groups{target};
        int count = 1;
        for (int i = 0; i < aways; ++i) {
            const int g = m_groupOf[away[i]];
            if (std::find(groups.begin(), groups.begin() + count, g) == groups.begin() + count)
                groups[count++] = g;
        }
        Cost before;
        for (int i = 0; i < count; ++i)
            before = before + m_cost[groups[i]];
        for (int i = 0; i < aways; ++i)
            swapPeople(away[i], room[i]);
        std::array<Cost, 5> now{};
        Cost after;
        for (int i = 0; i < count; ++i) {
            now[i] = costOf(groups[i]);
            after = after + now[i];
        }
        if (!(after <= before)) {
            for (int i = aways - 1; i >= 0; --i)
                swapPeople(away[i], room[i]);
            return false;
        }
        m_total = m_total + (after - before);
        for (int i = 0; i < count; ++i)
            setCost(groups[i], now[i]);
        return true;
    }

    void swapPeople(int a, int b)
    {
        std::swap(m_pos[a], m_pos[b]);
        if (m_needs) {
            m_where[m_pos[a]] = a;
            m_where[m_pos[b]] = b;
        }
    }

    // For a person whose condition is unmet, half the time a position where it would be: in the group
    // fixed, or in the group of a partner to sit with; -1 leaves the choice to chance.
    int partnerFor(int a, SplitMix& random) const
    {
        const int person = m_pos[a];
        if (!m_needs->concerns(person) || random.below(2) == 0)
            return -1;
        int group = m_needs->fixed[person];
        const std::vector<int>& with = m_needs->together[person];
        if (group < 0 && !with.empty())
            group = m_groupOf[m_where[with[random.below(int(with.size()))]]];
        if (group < 0 || m_layout.size(group) == 0)
            return -1;
        return m_layout.start[group] + random.below(m_layout.size(group));
    }

    // A position of the group whose person has a weighed pair or an unmet condition in it.
    int repeating(int group, SplitMix& random) const
    {
        const int first = m_layout.start[group];
        const int size = m_layout.size(group);
        std::array<int, 4> found{};
        int count = 0;
        for (int i = 0; i < size; ++i) {
            if (m_needs && m_needs->unmetHere(m_pos[first + i], m_pos.data() + first, size, group)) {
                found[count++] = first + i;
                continue;
            }
            for (int j = 0; j < size; ++j) {
                if (j != i && m_w.pairWeight(m_pos[first + i], m_pos[first + j]) > 0) {
                    found[count++] = first + i;
                    break;
                }
            }
        }
        return found[random.below(count)];
    }

    void setCost(int group, const Cost& cost)
    {
        m_cost[group] = cost;
        const bool listed = m_badAt[group] >= 0;
        const bool bad = cost.repeats > 0 || cost.unmet > 0;
        if (bad && !listed) {
            m_badAt[group] = int(m_bad.size());
            m_bad.push_back(group);
        } else if (!bad && listed) {
            const int slot = m_badAt[group];
            m_bad[slot] = m_bad.back();
            m_badAt[m_bad[slot]] = slot;
            m_bad.pop_back();
            m_badAt[group] = -1;
        }
    }

    const SeasonWeights& m_w;
    const Layout& m_layout;
    const PairTable* m_pairs; // or null: each pair asked of m_w
    const Needs* m_needs;
    std::vector<int> m_pos;     // per position: the person seated there
    std::vector<int> m_where;   // per person: the position, kept only with conditions
    std::vector<int> m_groupOf; // per position
    std::vector<Cost> m_cost;   // per group
    std::vector<int> m_bad;     // groups with repeats
    std::vector<int> m_badAt;   // per group, its index in m_bad or -1
    Cost m_total;
};

// Every grouping of a few people, each once: the lowest person left opens a group of each size still
// wanted, its other members chosen in increasing order. A branch stops as soon as it costs as much as
// the best grouping found, and the whole search when that one reaches the floor.
class Exhaustive
{
public:
    // With needs every group is a kind of its own, since a fixed number tells groups apart.
    Exhaustive(const SeasonWeights& weights, const Layout& layout, Cost best, Cost floor, const Needs* needs = nullptr)
        : m_w(weights), m_layout(layout), m_needs(needs), m_best(best), m_floor(floor),
          m_free(std::size_t(weights.people()), true)
    {
        for (int g = 0; g < layout.groups(); ++g) {
            auto kind = std::find_if(m_kinds.begin(), m_kinds.end(), [&](const Kind& k) {
                return !needs && k.size == layout.size(g) && k.three == layout.three[g];
            });
            if (kind == m_kinds.end())
                kind = m_kinds.insert(m_kinds.end(), Kind{layout.size(g), layout.three[g], {}, 0});
            kind->groups.push_back(g);
            ++kind->left;
            m_threePlaces += layout.three[g] && layout.threesFirst ? layout.size(g) : 0;
        }
        for (int p = 0; p < weights.people(); ++p)
            m_byThree.push_back(p);
        std::stable_sort(m_byThree.begin(), m_byThree.end(),
                         [&](int x, int y) { return threeCost(weights, x) < threeCost(weights, y); });
    }

    // The groups found, as kind index and members; empty when none beats the starting cost.
    struct Found
    {
        int kind;
        std::array<int, 4> members;
    };
    const std::vector<Found>& run()
    {
        place({});
        return m_found;
    }
    const Cost& best() const { return m_best; }
    int kinds() const { return int(m_kinds.size()); }
    // The layout's groups of the kind.
    const std::vector<int>& groupsOf(int kind) const { return m_kinds[kind].groups; }

private:
    struct Kind
    {
        int size;
        bool three;
        std::vector<int> groups;
        int left;
    };

    void place(const Cost& sofar)
    {
        if (m_done)
            return;
        const auto open = std::find(m_free.begin(), m_free.end(), true);
        if (open == m_free.end()) {
            if (sofar < m_best) {
                m_best = sofar;
                m_found = m_stack;
                m_done = m_best <= m_floor;
            }
            return;
        }
        const int first = int(open - m_free.begin());
        m_free[first] = false;
        for (int k = 0; k < int(m_kinds.size()) && !m_done; ++k) {
            if (m_kinds[k].left == 0)
                continue;
            --m_kinds[k].left;
            Found group{k, {first, 0, 0, 0}};
            fill(group, 1, first + 1, 0, sofar);
            ++m_kinds[k].left;
        }
        m_free[first] = true;
    }

    void fill(Found& group, int count, int from, qint64 repeats, const Cost& sofar)
    {
        const Kind& kind = m_kinds[group.kind];
        // The builder's groups hold at most four; the second test only tells the compiler so.
        if (count == kind.size || count == int(group.members.size())) {
            const Cost own =
                groupCost(m_w, m_layout, kind.groups.front(), group.members.data(), count, nullptr, m_needs);
            const Cost next = sofar + Cost{own.unmet, own.threes, repeats, own.rotation};
            if (!(next < m_best))
                return;
            const int seated = kind.three && m_layout.threesFirst ? count : 0;
            m_inThrees += seated;
            m_stack.push_back(group);
            place(next);
            m_stack.pop_back();
            m_inThrees -= seated;
            return;
        }
        const int n = int(m_free.size());
        for (int q = from; q < n && !m_done; ++q) {
            if (!m_free[q])
                continue;
            qint64 added = repeats;
            for (int i = 0; i < count; ++i)
                added += m_w.pairWeight(q, group.members[i]);
            // Every part of the cost only grows as groups fill, so what this much already costs bounds it.
            // The places of three still open take at best the cheapest of those left.
            qint64 threes = sofar.threes;
            const bool first = kind.three && m_layout.threesFirst;
            for (int i = 0; first && i < count; ++i)
                threes += threeCost(m_w, group.members[i]);
            threes += first ? threeCost(m_w, q) : 0;
            int open = m_threePlaces - m_inThrees - (first ? count + 1 : 0);
            for (std::size_t i = 0; i < m_byThree.size() && open > 0; ++i) {
                const int p = m_byThree[i];
                if (m_free[std::size_t(p)] && p != q) {
                    threes += threeCost(m_w, p);
                    --open;
                }
            }
            if (std::tuple(sofar.unmet, threes, sofar.repeats + added) >
                std::tuple(m_best.unmet, m_best.threes, m_best.repeats))
                continue;
            m_free[q] = false;
            group.members[count] = q;
            fill(group, count + 1, q + 1, added, sofar);
            m_free[q] = true;
        }
    }

    const SeasonWeights& m_w;
    const Layout& m_layout;
    const Needs* m_needs;
    Cost m_best;
    Cost m_floor;
    std::vector<bool> m_free;
    std::vector<Kind> m_kinds;
    std::vector<Found> m_stack;
    std::vector<Found> m_found;
    std::vector<int> m_byThree; // people, the fewest groups of three first
    int m_threePlaces = 0;      // places in groups of three that count first
    int m_inThrees = 0;         // of those, filled by the groups on the stack
    bool m_done = false;
};

// Groupings of the layout, counted: n! over the orders inside each group and among groups alike.
double groupings(const Layout& layout)
{
    double log = std::lgamma(double(layout.start.back()) + 1);
    std::vector<std::pair<int, bool>> kinds;
    for (int g = 0; g < layout.groups(); ++g) {
        log -= std::lgamma(double(layout.size(g)) + 1);
        kinds.emplace_back(layout.size(g), layout.three[g]);
    }
    std::sort(kinds.begin(), kinds.end());
    for (std::size_t i = 0; i < kinds.size();) {
        std::size_t j = i;
        while (j < kinds.size() && kinds[j] == kinds[i])
            ++j;
        log -= std::lgamma(double(j - i) + 1);
        i = j;
    }
    return std::exp(log);
}

// Up to 13 people (200,200 groupings) every grouping is weighed, which takes milliseconds at most.
constexpr double ExhaustiveLimit = 250'000;

// With conditions every group is its own: up to 13 people (1,201,200 groupings), pruned by weight.
constexpr double LabeledLimit = 1'300'000;

// Up to this many people a season of Length draws uses up most of everyone's partners, so that a draw
// without repeats can still leave the next ones short of strangers: there the search goes on after
// the last repeat, for the order that keeps the most groups of strangers open. Measured over ten
// draws of the same people, ten seeds: at 40 it takes the pairs that meet twice from 4.3 to 1.8 for
// about 10 ms a reorder; from 44 on, both ways reach none.
constexpr qsizetype FutureLimit = 43;

// Up to this many people a run of field rounds is followed where the draws allow it.
constexpr int FieldLimit = 100;

// Seats in each group its member who sat A least often at A; the others keep their order.
void seatAtA(const SeasonWeights& w, const Layout& layout, std::vector<int>& pos)
{
    for (int g = 0; g < layout.groups(); ++g) {
        const auto first = pos.begin() + layout.start[g];
        const auto last = pos.begin() + layout.start[g + 1];
        const auto seat = std::min_element(first, last, [&](int x, int y) { return seatCost(w, x) < seatCost(w, y); });
        std::rotate(first, seat, seat + 1);
    }
}

// The result's names and figures for the people seated at pos.
void count(SeasonArrangement& result, const SeasonWeights& w, const Layout& layout, const std::vector<int>& pos,
           const QStringList& order)
{
    result.order.clear();
    result.order.reserve(order.size());
    for (const int person : pos)
        result.order.append(order.at(person));
    result.weight = result.rotation = 0;
    result.againSinceLast = result.againInSeason = 0;
    for (int g = 0; g < layout.groups(); ++g) {
        const int first = layout.start[g];
        const int last = layout.start[g + 1];
        if (first < last)
            result.rotation += seatCost(w, pos[first]);
        for (int i = first; i < last; ++i) {
            if (layout.three[g])
                result.rotation += threeCost(w, pos[i]);
            for (int j = i + 1; j < last; ++j) {
                result.weight += w.pairWeight(pos[i], pos[j]);
                result.againInSeason += w.meetings(pos[i], pos[j]) > 0 ? 1 : 0;
                result.againSinceLast += w.metLastTime(pos[i], pos[j]) ? 1 : 0;
            }
        }
    }
}

// Groupings when every group is told apart: n! over the orders inside each group only.
double labeledGroupings(const Layout& layout)
{
    double log = std::lgamma(double(layout.start.back()) + 1);
    for (int g = 0; g < layout.groups(); ++g)
        log -= std::lgamma(double(layout.size(g)) + 1);
    return std::exp(log);
}

// Today's conditions that the layout leaves room for; empty when there are none.
std::optional<Needs> needsFor(const DrawConditions& today, const QStringList& order, const Layout& layout)
{
    QHash<QString, int> index;
    for (int i = 0; i < int(order.size()); ++i)
        index.insert(order.at(i), i);
    const int n = int(order.size());
    int largest = 0;
    for (int g = 0; g < layout.groups(); ++g)
        largest = std::max(largest, layout.size(g));
    // People bound together through chains of 同じ組: a chain larger than any group cannot sit in one.
    std::vector<int> parent(static_cast<std::size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](int x) {
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const DrawCondition& c : today) {
        if (c.kind != DrawCondition::Kind::Together)
            continue;
        for (const QString& p : c.people)
            parent[root(index.value(p))] = root(index.value(c.people.first()));
    }
    std::vector<int> chain(static_cast<std::size_t>(n), 0);
    for (int p = 0; p < n; ++p)
        ++chain[root(p)];

    Needs needs;
    needs.apart.resize(n);
    needs.together.resize(n);
    needs.fixed.assign(n, -1);
    bool any = false;
    const auto add = [](std::vector<int>& list, int q) {
        if (std::find(list.begin(), list.end(), q) == list.end())
            list.push_back(q);
    };
    for (const DrawCondition& c : today) {
        std::vector<int> people;
        for (const QString& p : c.people)
            people.push_back(index.value(p));
        switch (c.kind) {
        case DrawCondition::Kind::Apart:
            for (const int x : people) {
                for (const int y : people) {
                    if (x != y)
                        add(needs.apart[x], y);
                }
            }
            any = any || people.size() > 1;
            break;
        case DrawCondition::Kind::Together:
            if (chain[root(people.front())] > largest)
                break;
            for (const int x : people) {
                for (const int y : people) {
                    if (x != y)
                        add(needs.together[x], y);
                }
            }
            any = any || people.size() > 1;
            break;
        case DrawCondition::Kind::Fixed:
            if (c.group >= 1 && c.group <= layout.groups() && needs.fixed[people.front()] < 0) {
                needs.fixed[people.front()] = c.group - 1;
                any = true;
            }
            break;
        }
    }
    if (!any)
        return std::nullopt;
    needs.chainOf.assign(n, -1);
    std::vector<int> chainAt(static_cast<std::size_t>(n), -1);
    for (int p = 0; p < n; ++p) {
        if (needs.together[p].empty())
            continue;
        int& id = chainAt[root(p)];
        if (id < 0) {
            id = int(needs.chains.size());
            needs.chains.emplace_back();
            needs.chainGroup.push_back(-1);
        }
        needs.chainOf[p] = id;
        needs.chains[id].push_back(p);
        if (needs.fixed[p] >= 0 && needs.chainGroup[id] < 0)
            needs.chainGroup[id] = needs.fixed[p];
    }
    return needs;
}

// The same people week after week can follow the rounds of a field (FieldRounds) that the oldest
// of their draws in the window opens: that draw's groups, their members taken in name order and the
// groups in the order of their first names, number the people so that it is round 0, and each newer
// draw must be one of the rounds. Gives the positions of every round of the run, for today to take
// the one that weighs least (one not yet seated, while there is one); none when no draw opens a run.
// A run of sixteen thus seats the five rounds of the plane of order 4, each pair once, and then the
// same again: nobody meets three times.
std::vector<std::vector<int>> fieldRounds(const QList<GroupTable>& season, const QStringList& order, int draws)
{
    const int n = int(order.size());
    if (n % 4 != 0 || n > FieldLimit || draws == 0)
        return {};
    const std::vector<FieldRound> rounds = FieldRounds(n / 4);
    if (rounds.empty())
        return {};
    QHash<QString, int> index;
    for (int i = 0; i < n; ++i)
        index.insert(order.at(i), i);
    // Each draw as its groups of today's people, newest first, as far back as they are all of today's
    // people in groups of four.
    const auto groupsOf = [&](const GroupTable& table) {
        std::vector<std::array<int, 4>> drawn;
        std::vector<char> seen(static_cast<std::size_t>(n), 0);
        std::size_t seated = 0;
        for (const GroupRow& row : table) {
            std::array<int, 4> group{};
            std::size_t count = 0;
            for (const QString& place : row.places) {
                const int person = place.isEmpty() ? -2 : index.value(place, -1);
                // Someone not here today, a fifth in a group, or a name written twice (an edited file).
                if (person == -1 || (person >= 0 && (count == 4 || seen[std::size_t(person)])))
                    return std::vector<std::array<int, 4>>();
                if (person >= 0) {
                    seen[std::size_t(person)] = 1;
                    group[count++] = person;
                }
            }
            if (count != 0 && count != 4)
                return std::vector<std::array<int, 4>>();
            if (count == 4)
                drawn.push_back(group);
            seated += count;
        }
        return seated == std::size_t(n) ? drawn : std::vector<std::array<int, 4>>();
    };
    std::vector<std::vector<std::array<int, 4>>> groups;
    for (int age = 0; age < draws; ++age) {
        std::vector<std::array<int, 4>> drawn = groupsOf(season.at(age));
        if (drawn.empty())
            break;
        groups.push_back(std::move(drawn));
    }
    for (int base = int(groups.size()) - 1; base >= 0; --base) {
        // The people numbered from the base draw: group b's members in name order are 4b .. 4b + 3.
        std::vector<std::array<int, 4>> rows = groups[std::size_t(base)];
        for (auto& row : rows)
            std::sort(row.begin(), row.end(), [&](int x, int y) { return order.at(x) < order.at(y); });
        std::sort(rows.begin(), rows.end(),
                  [&](const auto& x, const auto& y) { return order.at(x[0]) < order.at(y[0]); });
        std::vector<int> person(static_cast<std::size_t>(n));
        for (std::size_t b = 0; b < rows.size(); ++b) {
            for (std::size_t i = 0; i < 4; ++i)
                person[4 * b + i] = rows[b][i];
        }
        bool follows = true;
        for (int age = base - 1; age >= 0 && follows; --age) {
            std::vector<int> groupOf(static_cast<std::size_t>(n));
            for (std::size_t g = 0; g < groups[std::size_t(age)].size(); ++g) {
                for (const int p : groups[std::size_t(age)][g])
                    groupOf[std::size_t(p)] = int(g);
            }
            follows = std::any_of(rounds.begin(), rounds.end(), [&](const FieldRound& round) {
                return std::all_of(round.begin(), round.end(), [&](const std::array<int, 4>& g) {
                    const int at = groupOf[std::size_t(person[std::size_t(g[0])])];
                    return std::all_of(g.begin(), g.end(),
                                       [&](int p) { return groupOf[std::size_t(person[std::size_t(p)])] == at; });
                });
            });
        }
        if (!follows)
            continue;
        std::vector<std::vector<int>> positions;
        for (const FieldRound& round : rounds) {
            std::vector<int>& pos = positions.emplace_back();
            for (const std::array<int, 4>& g : round) {
                for (const int p : g)
                    pos.push_back(person[std::size_t(p)]);
            }
        }
        return positions;
    }
    return {};
}

SeasonArrangement arrange(const QList<GroupTable>& season, const QStringList& order, quint64 seed,
                          const DrawConditions& today, const SeasonBudget& budget)
{
    const SeasonWeights weights(season, order);
    const Layout layout(order);
    const std::optional<Needs> kept = needsFor(today, order, layout);
    const Needs* needs = kept ? &*kept : nullptr;
    SplitMix random(seed);
    const Cost floor = costFloor(weights, layout);
    const bool exhaustive = needs ? labeledGroupings(layout) <= LabeledLimit : groupings(layout) <= ExhaustiveLimit;
    std::optional<PairTable> pairs;
    if (order.size() <= PairTableLimit)
        pairs.emplace(weights, !exhaustive && order.size() <= FutureLimit);
    Seating seating(weights, layout, pairs ? &*pairs : nullptr, needs);
    std::vector<int> best = seating.positions();
    bool least = seating.total() <= floor || layout.groups() <= 1;
    bool stopped = false;

    if (!least && exhaustive) {
        Exhaustive search(weights, layout, seating.total(), floor, needs);
        const std::vector<Exhaustive::Found>& found = search.run();
        least = true;
        if (!found.empty()) {
            // Groups of one kind are alike to the search: which comes first is left to chance.
            std::vector<std::vector<int>> kindGroups;
            for (int k = 0; k < search.kinds(); ++k) {
                std::vector<int> groups = search.groupsOf(k);
                for (int i = int(groups.size()) - 1; i > 0; --i)
                    std::swap(groups[i], groups[random.below(i + 1)]);
                kindGroups.push_back(std::move(groups));
            }
            std::vector<std::size_t> used(kindGroups.size(), 0);
            for (const Exhaustive::Found& f : found) {
                const int g = kindGroups[f.kind][used[f.kind]++];
                for (int i = 0; i < layout.size(g); ++i)
                    best[layout.start[g] + i] = f.members[i];
            }
        }
    } else if (!least) {
        // Mostly downhill, now and then a step up in repeats, so that a search caught where every
        // swap adds one can walk out; the best order seen is kept.
        const double temperature = double(SeasonWeights::Scale) / 4;
        Cost bestCost = seating.total();
        bool bestIsCurrent = true;
        qint64 sinceBest = 0;
        const qint64 tries = std::min(budget.tries, budget.triesPerPerson * qint64(order.size()));
        for (qint64 tried = 0; tried < tries && sinceBest < budget.stall; ++tried, ++sinceBest) {
            if (budget.goOn && tried % SeasonBudget::SliceTries == 0 && tried > 0 && !budget.goOn()) {
                stopped = true;
                break;
            }
            bool worse = false;
            int a = 0;
            int b = 0;
            if (!seating.trySwap(random, temperature, worse, a, b))
                continue;
            if (worse && bestIsCurrent) {
                best = seating.positions();
                std::swap(best[a], best[b]);
                bestIsCurrent = false;
            }
            if (seating.total() < bestCost) {
                bestCost = seating.total();
                bestIsCurrent = true;
                sinceBest = 0;
                if (bestCost <= floor)
                    break;
            }
        }
        if (bestIsCurrent)
            best = seating.positions();
        least = bestCost.unmet == 0 && bestCost.threes == floor.threes && bestCost.repeats == 0;
    }

    // Where the search found nothing better in conditions and repeats, a run of field rounds goes on:
    // it keeps the draws to come free of repeats as long as its rounds last.
    const auto costOf = [&](const std::vector<int>& pos) {
        Cost cost;
        for (int g = 0; g < layout.groups(); ++g)
            cost = cost + groupCost(weights, layout, g, pos.data() + layout.start[g], layout.size(g), nullptr, needs);
        return cost;
    };
    const Cost searched = costOf(best);
    std::optional<Cost> runBest;
    for (std::vector<int>& pos : fieldRounds(season, order, weights.draws())) {
        const Cost cost = costOf(pos);
        if (std::pair(cost.unmet, cost.repeats) <= std::pair(searched.unmet, searched.repeats) &&
            (!runBest || cost < *runBest)) {
            runBest = cost;
            best = std::move(pos);
        }
    }
    seatAtA(weights, layout, best);
    SeasonArrangement result;
    result.least = least;
    result.stopped = stopped;
    count(result, weights, layout, best, order);
    for (int g = 0; needs && g < layout.groups(); ++g) {
        for (int i = layout.start[g]; i < layout.start[g + 1]; ++i) {
            for (int j = i + 1; j < layout.start[g + 1]; ++j) {
                const int chain = needs->chainOf[std::size_t(best[std::size_t(i)])];
                if (chain >= 0 && chain == needs->chainOf[std::size_t(best[std::size_t(j)])] &&
                    weights.metLastTime(best[std::size_t(i)], best[std::size_t(j)]))
                    ++result.againSinceLastForced;
            }
        }
    }
    if (!today.isEmpty())
        result.unmet = UnmetConditions(BuildGroups(result.order), today);
    return result;
}

} // namespace

SeasonArrangement MeasureSeason(const QList<GroupTable>& season, const QStringList& order)
{
    std::vector<int> pos(std::size_t(order.size()));
    for (std::size_t i = 0; i < pos.size(); ++i)
        pos[i] = int(i);
    SeasonArrangement result;
    count(result, SeasonWeights(season, order), Layout(order), pos, order);
    return result;
}

SeasonArrangement ArrangeSeason(const QList<GroupTable>& season, const QStringList& order, quint64 seed,
                                const SeasonBudget& budget)
{
    return arrange(season, order, seed, {}, budget);
}

SeasonArrangement ArrangeSeason(const QList<GroupTable>& season, const QStringList& order, quint64 seed,
                                const DrawConditions& conditions, const SeasonBudget& budget)
{
    return arrange(season, order, seed, ConditionsFor(conditions, order), budget);
}
