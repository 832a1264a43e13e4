// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "dayedit.h"

#include "groupbuilder.h"
#include "seasonweights.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <compare>
#include <map>
#include <numeric>
#include <vector>

namespace {

// What a change costs, compared in this order: conditions it leaves unmet, season weight it adds, and
// seated people who stay in their group but get another letter.
struct Key
{
    qint64 unmet = 0;
    qint64 weight = 0;
    qint64 disturbed = 0;

    auto operator<=>(const Key&) const = default;
    Key operator+(const Key& o) const { return {unmet + o.unmet, weight + o.weight, disturbed + o.disturbed}; }
    Key operator-(const Key& o) const { return {unmet - o.unmet, weight - o.weight, disturbed - o.disturbed}; }
};

constexpr Key Worst{LLONG_MAX / 4, LLONG_MAX / 4, LLONG_MAX / 4};

struct Shape
{
    int places = 4;
    int filled = 4;
    bool operator==(const Shape&) const = default;
};

// People who leave one group together, and what that alone does: the weight and the places shifted in
// the group they leave are exact; conditions are counted at their best (every unmet one of theirs met).
struct Unit
{
    int row = 0;
    int count = 0;
    std::array<int, 4> movers{};
    Key bound;
};

// How the old groups become the new ones: per old filling (0..4), how many go to each new shape or
// (the last column) are given up; the new shapes left over are opened fresh.
struct Plan
{
    std::array<std::vector<int>, 5> cells;
    std::vector<int> fresh;
};

// A join or a leave worked out on indexes. A table number is a place in the room, so a person moves
// when their row index changes. The least moves come from the sorted fillings; then every plan of that
// many moves is tried: which rows take arrivals (rows short of their new filling, few), which people
// leave which rows (units, cheapest bound first, cut off by the bound), and where each arrival sits.
// Every old row keeps its index: a row given up stays as an empty row (a gap), so nobody who keeps
// their tablemates walks. Fresh groups take the lowest empty index, a gap first. Since the row a
// person stays in keeps its index, the moves are exactly the movers of the plan.
//
// Twenty-one as 3, 3, 3, 4, 4, 4 and someone of row 1 leaves: twenty are five groups of four. Row 1's
// other two join rows 2 and 3 (two moves); row 1 stays empty and rows 4 to 6 keep their numbers.
class Editor
{
public:
    // weights must know everyone of table and joining.
    Editor(const GroupTable& table, const QString& joining, const QString& leaving, const SeasonWeights& weights,
           const DrawConditions& conditions);
    DayEdit run();

private:
    int leastMoves() const;
    void plans(int c, int column, Plan& plan, int costLeft, int receiveLeft, int cost);
    void choose(const Plan& plan);
    void receivers(const Plan& plan, std::size_t cell, std::vector<char>& used);
    void units(std::size_t slot, int from, const Key& sofar);
    const std::vector<Unit>& unitsOf(int c, int shed);
    void leaf();
    void assign(std::size_t arrival);
    int groupAfter(int person) const;
    bool metAfter(int condition) const;
    bool fixable(int condition) const;
    Key conditionBound(const int* people, int count) const;

    QStringList m_people;
    int m_newcomer = -1;
    std::vector<std::vector<int>> m_rows; // members per old row, in place order
    std::vector<int> m_placesOf;          // per old row, its places (kept by a row left empty)
    std::vector<int> m_rowOf;             // per person, -1 for the newcomer
    std::vector<Shape> m_shapes;          // the new shapes, each once
    std::vector<int> m_shapeCount;
    int m_groups = 0;              // groups after the change
    std::array<int, 5> m_filled{}; // old rows per filling
    const SeasonWeights& m_weights;
    std::vector<int> m_weightOf; // per person, the index in m_weights
    qint64 pairWeight(int a, int b) const { return m_weights.pairWeight(m_weightOf[a], m_weightOf[b]); }
    DrawConditions m_today;
    std::vector<std::vector<int>> m_conditionPeople;
    std::vector<std::vector<int>> m_conditionsOf; // per person
    std::vector<char> m_metBefore;
    int m_moves = 0;

    // The search: the plan being tried, its receiving rows, the units chosen, the best found so far.
    const Plan* m_plan = nullptr;
    Key m_planBound;
    std::vector<std::pair<int, int>> m_receiving; // row, shape
    std::vector<int> m_rowShape;                  // per old row: its new shape, -1 when given up
    struct Slot
    {
        int c;
        int shed;
        int shape; // -1: given up
        bool firstOfKind;
        int left; // how many more slots of the same kind follow
    };
    std::vector<Slot> m_slots;
    std::vector<const Unit*> m_chosen;
    std::map<int, std::vector<Unit>> m_units;
    std::map<int, std::vector<Key>> m_prefix; // per kind: sums of the first i bounds
    std::vector<int> m_freeIndexes;           // indexes fresh groups take, lowest first
    struct Destination
    {
        int row; // old row, or -1 for a fresh group
        int index;
        int shape;
        int room;
        std::vector<int> arrivals;
    };
    std::vector<Destination> m_destinations;
    std::vector<int> m_arrivals;
    std::vector<int> m_arrivedAt; // per arrival, its destination
    Key m_leafBase;
    std::vector<int> m_affected;

    Key m_best = Worst;
    struct Result
    {
        std::vector<int> rowShape;
        std::vector<std::vector<int>> leaving; // per old row
        std::vector<Destination> destinations;
    } m_result;
};

Editor::Editor(const GroupTable& table, const QString& joining, const QString& leaving, const SeasonWeights& weights,
               const DrawConditions& conditions)
    : m_weights(weights)
{
    for (const GroupRow& row : table) {
        std::vector<int> members;
        for (const QString& place : row.places) {
            if (place.isEmpty() || place == leaving)
                continue;
            members.push_back(int(m_people.size()));
            m_rowOf.push_back(int(m_rows.size()));
            m_people.append(place);
        }
        m_rows.push_back(std::move(members));
        m_placesOf.push_back(int(row.places.size()));
    }
    if (!joining.isEmpty()) {
        m_newcomer = int(m_people.size());
        m_people.append(joining);
        m_rowOf.push_back(-1);
    }
    m_weightOf.reserve(std::size_t(m_people.size()));
    for (const QString& person : m_people)
        m_weightOf.push_back(m_weights.indexOf(person));

    const GroupTable shaped = BuildGroups(m_people);
    m_groups = int(shaped.size());
    for (qsizetype g = 0; g < shaped.size(); ++g) {
        const int places = int(shaped.at(g).places.size());
        const int filled = int(std::count_if(shaped.at(g).places.begin(), shaped.at(g).places.end(),
                                             [](const QString& p) { return !p.isEmpty(); }));
        const Shape shape{places, filled};
        const auto at = std::find(m_shapes.begin(), m_shapes.end(), shape);
        if (at == m_shapes.end()) {
            m_shapes.push_back(shape);
            m_shapeCount.push_back(1);
        } else {
            ++m_shapeCount[std::size_t(at - m_shapes.begin())];
        }
    }

    m_today = ConditionsFor(conditions, m_people);
    QHash<QString, int> index;
    for (int p = 0; p < int(m_people.size()); ++p)
        index.insert(m_people.at(p), p);
    m_conditionsOf.resize(m_people.size());
    for (int c = 0; c < int(m_today.size()); ++c) {
        std::vector<int> people;
        for (const QString& name : m_today.at(c).people) {
            const int p = index.value(name);
            if (std::find(people.begin(), people.end(), p) == people.end()) {
                people.push_back(p);
                m_conditionsOf[p].push_back(c);
            }
        }
        m_conditionPeople.push_back(std::move(people));
    }
    m_metBefore.resize(m_today.size());
    for (int c = 0; c < int(m_today.size()); ++c)
        m_metBefore[c] = static_cast<char>(metAfter(c)); // nothing has moved yet
}

// The least moves: the old fillings and the new ones sorted and paired, an old group left without a
// partner losing all its people, a new one without a partner taking only arrivals. Each pair (c, f)
// costs at least max(0, c - f) moves, and sorted pairs are the cheapest since that cost is convex.
int Editor::leastMoves() const
{
    std::vector<int> old;
    for (const auto& row : m_rows)
        old.push_back(int(row.size()));
    std::vector<int> now;
    for (std::size_t s = 0; s < m_shapes.size(); ++s)
        now.insert(now.end(), std::size_t(m_shapeCount[s]), m_shapes[s].filled);
    const std::size_t n = std::max(old.size(), now.size());
    old.resize(n, 0);
    now.resize(n, 0);
    std::sort(old.rbegin(), old.rend());
    std::sort(now.rbegin(), now.rend());
    int moves = 0;
    for (std::size_t i = 0; i < n; ++i)
        moves += std::max(0, old[i] - now[i]);
    return moves;
}

DayEdit Editor::run()
{
    m_moves = leastMoves();
    for (const auto& row : m_rows)
        ++m_filled[std::min<std::size_t>(row.size(), 4)];
    m_rowShape.assign(m_rows.size(), -1);
    Plan plan;
    for (auto& cells : plan.cells)
        cells.assign(m_shapes.size() + 1, 0);
    plans(0, 0, plan, m_moves, m_moves + (m_newcomer >= 0 ? 1 : 0), 0);

    DayEdit edit;
    edit.moved = m_moves;
    if (m_best == Worst) {
        // Nobody left and nobody came: only when the table was empty and stays so.
        return edit;
    }
    // Every old row stands at its index, a given-up one empty with its places; fresh groups may open
    // beyond the old rows; empty rows at the end are no gap and go.
    int rows = int(m_rows.size());
    for (const Destination& d : m_result.destinations)
        rows = std::max(rows, d.index + 1);
    edit.table.resize(rows);
    for (int index = 0; index < rows; ++index)
        edit.table[index].number = QString::number(index + 1);
    const auto fill = [&](int index, int places, const std::vector<int>& members) {
        QStringList& row = edit.table[index].places;
        for (const int p : members)
            row.append(m_people.at(p));
        while (row.size() < places)
            row.append(QString());
    };
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const int shape = m_result.rowShape[r];
        if (shape < 0)
            continue;
        std::vector<int> members;
        for (const int p : m_rows[r]) {
            const auto& gone = m_result.leaving[r];
            if (std::find(gone.begin(), gone.end(), p) == gone.end())
                members.push_back(p);
        }
        for (const Destination& d : m_result.destinations) {
            if (d.row == int(r))
                members.insert(members.end(), d.arrivals.begin(), d.arrivals.end());
        }
        fill(int(r), m_shapes[std::size_t(shape)].places, members);
    }
    for (const Destination& d : m_result.destinations) {
        if (d.row < 0)
            fill(d.index, m_shapes[std::size_t(d.shape)].places, d.arrivals);
    }
    // What no group took is a gap, as wide as the table that stood there.
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        if (edit.table[qsizetype(r)].places.isEmpty())
            fill(int(r), m_placesOf[r], {});
    }
    while (!edit.table.isEmpty() &&
           std::all_of(edit.table.constLast().places.begin(), edit.table.constLast().places.end(),
                       [](const QString& p) { return p.isEmpty(); }))
        edit.table.removeLast();
    edit.unmet = UnmetConditions(edit.table, m_today);
    return edit;
}

// Every plan of the least moves: cell by cell, each count bounded by the moves and arrivals left; the
// cell where a group keeps its filling takes what is left of its row.
void Editor::plans(int c, int column, Plan& plan, int costLeft, int receiveLeft, int cost)
{
    const int columns = int(m_shapes.size()) + 1;
    if (c == 5) {
        plan.fresh.assign(m_shapes.size(), 0);
        for (std::size_t s = 0; s < m_shapes.size(); ++s) {
            int used = 0;
            for (int k = 0; k < 5; ++k)
                used += plan.cells[k][s];
            plan.fresh[s] = m_shapeCount[s] - used;
            if (plan.fresh[s] < 0)
                return;
        }
        if (cost == m_moves)
            choose(plan);
        return;
    }
    const int rowCount = m_filled[std::size_t(c)];
    int keep = -1;
    for (std::size_t s = 0; s < m_shapes.size(); ++s) {
        if (m_shapes[s].filled == c)
            keep = int(s);
    }
    if (keep < 0 && c == 0)
        keep = columns - 1;
    if (column == columns) {
        int placed = 0;
        for (int t = 0; t < columns; ++t)
            placed += t == keep ? 0 : plan.cells[c][t];
        const int left = rowCount - placed;
        if (left < 0 || (left > 0 && keep < 0))
            return;
        if (keep >= 0)
            plan.cells[c][keep] = left;
        plans(c + 1, 0, plan, costLeft, receiveLeft, cost);
        if (keep >= 0)
            plan.cells[c][keep] = 0;
        return;
    }
    if (column == keep) {
        plans(c, column + 1, plan, costLeft, receiveLeft, cost);
        return;
    }
    const bool drop = column == columns - 1;
    const int each = drop ? c : std::max(0, c - m_shapes[column].filled);
    const int receives = drop ? 0 : std::max(0, m_shapes[column].filled - c);
    int placed = 0;
    for (int t = 0; t < column; ++t)
        placed += t == keep ? 0 : plan.cells[c][t];
    for (int v = 0; v <= rowCount - placed; ++v) {
        if (v * each > costLeft || v * receives > receiveLeft)
            break;
        plan.cells[c][column] = v;
        plans(c, column + 1, plan, costLeft - v * each, receiveLeft - v * receives, cost + v * each);
    }
    plan.cells[c][column] = 0;
}

bool Editor::fixable(int condition) const
{
    const DrawCondition& c = m_today.at(condition);
    // Fresh groups open at most m_groups rows past the old ones.
    return c.kind != DrawCondition::Kind::Fixed || c.group <= int(m_rows.size()) + m_groups;
}

// At best every unmet condition of these people becomes met.
Key Editor::conditionBound(const int* people, int count) const
{
    std::vector<int> seen;
    for (int i = 0; i < count; ++i) {
        for (const int c : m_conditionsOf[std::size_t(people[i])]) {
            if (!m_metBefore[c] && fixable(c) && std::find(seen.begin(), seen.end(), c) == seen.end())
                seen.push_back(c);
        }
    }
    return {-qint64(seen.size()), 0, 0};
}

void Editor::choose(const Plan& plan)
{
    m_plan = &plan;
    m_slots.clear();
    for (int c = 0; c < 5; ++c) {
        const int columns = int(m_shapes.size()) + 1;
        for (int t = 0; t < columns; ++t) {
            const int count = plan.cells[c][t];
            const bool drop = t == columns - 1;
            const int shed = drop ? c : c - m_shapes[t].filled;
            if (count == 0 || shed <= 0)
                continue;
            for (int i = 0; i < count; ++i)
                m_slots.push_back({c, shed, drop ? -1 : t, i == 0, count - 1 - i});
        }
    }
    // Rows keep their numbers, so only a mover or the newcomer can meet a condition not met before.
    m_planBound = m_newcomer >= 0 ? conditionBound(&m_newcomer, 1) : Key{};

    std::vector<char> used(m_rows.size(), 0);
    receivers(plan, 0, used);
}

// Which rows take arrivals: every choice among the rows of each filling.
void Editor::receivers(const Plan& plan, std::size_t cell, std::vector<char>& used)
{
    const std::size_t columns = m_shapes.size();
    if (cell == 5 * columns) {
        units(0, 0, m_planBound);
        return;
    }
    const int c = int(cell / columns);
    const int t = int(cell % columns);
    const int need = plan.cells[c][t];
    if (need == 0 || m_shapes[t].filled <= c) {
        receivers(plan, cell + 1, used);
        return;
    }
    std::vector<int> rows;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        if (!used[r] && int(m_rows[r].size()) == c)
            rows.push_back(int(r));
    }
    if (int(rows.size()) < need)
        return;
    // Combinations of need rows, in increasing order.
    std::vector<int> pick(need);
    std::iota(pick.begin(), pick.end(), 0);
    while (true) {
        for (const int i : pick) {
            used[rows[i]] = 1;
            m_receiving.emplace_back(rows[i], t);
        }
        receivers(plan, cell + 1, used);
        for (const int i : pick) {
            used[rows[i]] = 0;
            m_receiving.pop_back();
        }
        int k = need - 1;
        while (k >= 0 && pick[k] == int(rows.size()) - need + k)
            --k;
        if (k < 0)
            break;
        ++pick[k];
        for (int j = k + 1; j < need; ++j)
            pick[j] = pick[j - 1] + 1;
    }
}

// Every way for a row of filling c to lose shed people, cheapest first.
const std::vector<Unit>& Editor::unitsOf(int c, int shed)
{
    const int kind = c * 8 + shed;
    auto found = m_units.find(kind);
    if (found != m_units.end())
        return found->second;
    std::vector<Unit> list;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const auto& members = m_rows[r];
        if (int(members.size()) != c)
            continue;
        for (unsigned mask = 0; mask < (1u << c); ++mask) {
            if (std::popcount(mask) != shed)
                continue;
            Unit unit;
            unit.row = int(r);
            for (int i = 0; i < c; ++i) {
                if (mask & (1u << i))
                    unit.movers[unit.count++] = members[i];
            }
            qint64 weight = 0;
            qint64 shifted = 0;
            int gone = 0;
            for (int i = 0; i < c; ++i) {
                const bool leaves = mask & (1u << i);
                for (int j = i + 1; j < c; ++j) {
                    if (leaves || (mask & (1u << j)))
                        weight -= pairWeight(members[i], members[j]);
                }
                if (leaves)
                    ++gone;
                else if (gone > 0)
                    ++shifted;
            }
            unit.bound = conditionBound(unit.movers.data(), unit.count) + Key{0, weight, shifted};
            list.push_back(unit);
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const Unit& x, const Unit& y) { return x.bound < y.bound; });
    std::vector<Key> prefix(list.size() + 1);
    for (std::size_t i = 0; i < list.size(); ++i)
        prefix[i + 1] = prefix[i] + list[i].bound;
    m_prefix[kind] = std::move(prefix);
    return m_units.emplace(kind, std::move(list)).first->second;
}

// The units that leave, slot by slot; units of one kind in increasing order. A branch stops as soon as
// its bound (what it has plus the cheapest units that could complete it) reaches the best found, which
// is exact since no unit costs less than its bound and bounds only add up.
void Editor::units(std::size_t slot, int from, const Key& sofar)
{
    if (slot == m_slots.size()) {
        leaf();
        return;
    }
    const Slot& s = m_slots[slot];
    const std::vector<Unit>& list = unitsOf(s.c, s.shed);
    const std::vector<Key>& prefix = m_prefix[s.c * 8 + s.shed];
    // The cheapest completion of the later kinds.
    Key later;
    for (std::size_t k = slot + 1 + std::size_t(s.left); k < m_slots.size();) {
        const Slot& o = m_slots[k];
        const std::vector<Unit>& other = unitsOf(o.c, o.shed);
        const std::size_t need = std::size_t(o.left) + 1;
        if (other.size() < need)
            return;
        later = later + m_prefix[o.c * 8 + o.shed][need];
        k += need;
    }
    const int start = s.firstOfKind ? 0 : from;
    for (int i = start; i + s.left < int(list.size()); ++i) {
        const Key bound = sofar + (prefix[std::size_t(i) + std::size_t(s.left) + 1] - prefix[std::size_t(i)]) + later;
        if (!(bound < m_best))
            break;
        const Unit& unit = list[std::size_t(i)];
        const bool receiving =
            std::any_of(m_receiving.begin(), m_receiving.end(), [&](const auto& r) { return r.first == unit.row; });
        const bool taken =
            std::any_of(m_chosen.begin(), m_chosen.end(), [&](const Unit* u) { return u->row == unit.row; });
        if (receiving || taken)
            continue;
        m_chosen.push_back(&unit);
        units(slot + 1, i + 1, sofar + unit.bound);
        m_chosen.pop_back();
    }
}

int Editor::groupAfter(int person) const
{
    for (std::size_t i = 0; i < m_arrivals.size(); ++i) {
        if (m_arrivals[i] == person)
            return i < m_arrivedAt.size() ? m_destinations[std::size_t(m_arrivedAt[i])].index : -1;
    }
    const int row = m_rowOf[std::size_t(person)];
    return row;
}

bool Editor::metAfter(int condition) const
{
    const DrawCondition& c = m_today.at(condition);
    const std::vector<int>& people = m_conditionPeople[std::size_t(condition)];
    switch (c.kind) {
    case DrawCondition::Kind::Apart:
        for (std::size_t i = 0; i < people.size(); ++i) {
            for (std::size_t j = i + 1; j < people.size(); ++j) {
                const int g = groupAfter(people[i]);
                if (g >= 0 && g == groupAfter(people[j]))
                    return false;
            }
        }
        return true;
    case DrawCondition::Kind::Together: {
        const int g = groupAfter(people.front());
        return g >= 0 && std::all_of(people.begin(), people.end(), [&](int p) { return groupAfter(p) == g; });
    }
    case DrawCondition::Kind::Fixed:
        return groupAfter(people.front()) == c.group - 1;
    }
    return true;
}

// The units and receiving rows are chosen: every row keeps its index, fresh groups take the empty
// ones, and every way of seating the arrivals is weighed.
void Editor::leaf()
{
    const int rows = int(m_rows.size());
    std::fill(m_rowShape.begin(), m_rowShape.end(), -2);
    for (const auto& [row, shape] : m_receiving)
        m_rowShape[std::size_t(row)] = shape;
    m_arrivals.clear();
    if (m_newcomer >= 0)
        m_arrivals.push_back(m_newcomer);
    m_leafBase = Key{};
    for (std::size_t i = 0; i < m_chosen.size(); ++i) {
        const Unit& u = *m_chosen[i];
        m_rowShape[std::size_t(u.row)] = m_slots[i].shape;
        m_arrivals.insert(m_arrivals.end(), u.movers.begin(), u.movers.begin() + u.count);
        m_leafBase.weight += u.bound.weight;
        m_leafBase.disturbed += u.bound.disturbed;
    }
    // Fresh groups fill the gaps that were there before, the lowest first, then open past the old rows;
    // a row emptied now stays empty, or its people would be counted as moving to where they sat.
    m_freeIndexes.clear();
    for (int r = 0; r < rows; ++r) {
        if (m_rowShape[std::size_t(r)] == -2) {
            const int c = int(m_rows[std::size_t(r)].size());
            int keep = -1;
            for (std::size_t s = 0; s < m_shapes.size(); ++s) {
                if (m_shapes[s].filled == c)
                    keep = int(s);
            }
            m_rowShape[std::size_t(r)] = keep; // an empty row not taking arrivals is given up
        }
        if (m_rowShape[std::size_t(r)] < 0 && m_rows[std::size_t(r)].empty())
            m_freeIndexes.push_back(r);
    }
    m_destinations.clear();
    for (const auto& [row, shape] : m_receiving) {
        m_destinations.push_back(
            {row, row, shape, m_shapes[std::size_t(shape)].filled - int(m_rows[std::size_t(row)].size()), {}});
    }
    std::size_t next = 0;
    int beyond = rows;
    for (std::size_t s = 0; s < m_shapes.size(); ++s) {
        for (int i = 0; i < m_plan->fresh[s]; ++i) {
            const int index = next < m_freeIndexes.size() ? m_freeIndexes[next++] : beyond++;
            m_destinations.push_back({-1, index, int(s), m_shapes[s].filled, {}});
        }
    }

    m_affected.clear();
    const auto touch = [&](int person) {
        for (const int c : m_conditionsOf[std::size_t(person)]) {
            if (std::find(m_affected.begin(), m_affected.end(), c) == m_affected.end())
                m_affected.push_back(c);
        }
    };
    for (const int p : m_arrivals)
        touch(p);
    m_arrivedAt.clear();
    assign(0);
}

void Editor::assign(std::size_t arrival)
{
    if (arrival < m_arrivals.size()) {
        for (std::size_t d = 0; d < m_destinations.size(); ++d) {
            Destination& dest = m_destinations[d];
            if (int(dest.arrivals.size()) == dest.room)
                continue;
            dest.arrivals.push_back(m_arrivals[arrival]);
            m_arrivedAt.push_back(int(d));
            assign(arrival + 1);
            m_arrivedAt.pop_back();
            dest.arrivals.pop_back();
        }
        return;
    }
    Key key = m_leafBase;
    for (const Destination& d : m_destinations) {
        for (std::size_t i = 0; i < d.arrivals.size(); ++i) {
            if (d.row >= 0) {
                for (const int p : m_rows[std::size_t(d.row)])
                    key.weight += pairWeight(d.arrivals[i], p);
            }
            for (std::size_t j = i + 1; j < d.arrivals.size(); ++j)
                key.weight += pairWeight(d.arrivals[i], d.arrivals[j]);
        }
    }
    for (const int c : m_affected)
        key.unmet += (metAfter(c) ? 0 : 1) - (m_metBefore[std::size_t(c)] ? 0 : 1);
    if (!(key < m_best))
        return;
    m_best = key;
    m_result.rowShape = m_rowShape;
    m_result.leaving.assign(m_rows.size(), {});
    for (const Unit* u : m_chosen)
        m_result.leaving[std::size_t(u->row)].assign(u->movers.begin(), u->movers.begin() + u->count);
    m_result.destinations = m_destinations;
}

} // namespace

DayEdit JoinDraw(const GroupTable& table, const QString& name, const QList<GroupTable>& season,
                 const DrawConditions& conditions)
{
    return JoinDraw(table, name, SeasonWeights(season, PeopleOf(table) + QStringList{name}), conditions);
}

DayEdit JoinDraw(const GroupTable& table, const QString& name, const SeasonWeights& weights,
                 const DrawConditions& conditions)
{
    Editor editor(table, name, {}, weights, conditions);
    return editor.run();
}

DayEdit LeaveDraw(const GroupTable& table, const QString& name, const QList<GroupTable>& season,
                  const DrawConditions& conditions)
{
    return LeaveDraw(table, name, SeasonWeights(season, PeopleOf(table)), conditions);
}

DayEdit LeaveDraw(const GroupTable& table, const QString& name, const SeasonWeights& weights,
                  const DrawConditions& conditions)
{
    Editor editor(table, {}, name, weights, conditions);
    return editor.run();
}

DayEdit SwapPlaces(const GroupTable& table, const QString& a, const QString& b, const DrawConditions& conditions)
{
    DayEdit edit;
    edit.table = table;
    QString* first = nullptr;
    QString* second = nullptr;
    qsizetype firstRow = -1;
    qsizetype secondRow = -1;
    QStringList participants;
    for (qsizetype r = 0; r < edit.table.size(); ++r) {
        for (QString& place : edit.table[r].places) {
            if (place.isEmpty())
                continue;
            participants.append(place);
            if (!first && place == a) {
                first = &place;
                firstRow = r;
            } else if (!second && place == b) {
                second = &place;
                secondRow = r;
            }
        }
    }
    if (first && second) {
        std::swap(*first, *second);
        edit.moved = firstRow == secondRow ? 0 : 2;
    }
    edit.unmet = UnmetConditions(edit.table, ConditionsFor(conditions, participants));
    return edit;
}

int MovedBetween(const GroupTable& before, const GroupTable& after)
{
    QHash<QString, QString> numberBefore;
    for (const GroupRow& row : before) {
        for (const QString& place : row.places) {
            if (!place.isEmpty())
                numberBefore.insert(place, row.number);
        }
    }
    int moved = 0;
    for (const GroupRow& row : after) {
        for (const QString& place : row.places) {
            const auto found = numberBefore.constFind(place);
            moved += found != numberBefore.constEnd() && *found != row.number ? 1 : 0;
        }
    }
    return moved;
}
