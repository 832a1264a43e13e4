// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "benchdata.h"

#include "dayedit.h"
#include "drawconditions.h"
#include "groupbuilder.h"
#include "seasonsearch.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace {

// n people of a club of n + 1 and ten draws of the club's members, each without one of them at random.
struct Day
{
    QStringList members;
    QStringList today;
    QString late; // a member not in today's draw
    QList<GroupTable> season;
    DrawConditions conditions;
    GroupTable table;
};

// count conditions of every kind among today's people, each accepted as the conditions window would.
DrawConditions mixedConditions(const QStringList& today, std::mt19937& random, qsizetype count = 100)
{
    DrawConditions kept;
    const int groups = int(BuildGroups(today).size());
    std::uniform_int_distribution<qsizetype> pick(0, today.size() - 1);
    while (kept.size() < count) {
        DrawCondition c;
        switch (kept.size() % 3) {
        case 0:
            c = {DrawCondition::Kind::Apart, {today.at(pick(random)), today.at(pick(random))}, 0};
            break;
        case 1:
            c.kind = DrawCondition::Kind::Together;
            c.people = {today.at(pick(random)), today.at(pick(random))};
            if (kept.size() % 2 == 0)
                c.people.append(today.at(pick(random)));
            break;
        default:
            c = {DrawCondition::Kind::Fixed,
                 {today.at(pick(random))},
                 std::uniform_int_distribution<int>(1, groups)(random)};
            break;
        }
        if (ConditionConflict(kept, c).isEmpty())
            kept.append(c);
    }
    return kept;
}

const Day& day(int n)
{
    static std::map<int, Day> made;
    const auto found = made.find(n);
    if (found != made.end())
        return found->second;
    Day d;
    d.members = benchNames(n + 1);
    std::mt19937 random(static_cast<quint32>(n));
    for (int draw = 0; draw < 10; ++draw) {
        QStringList present = d.members;
        std::shuffle(present.begin(), present.end(), random);
        present.removeLast();
        d.season.append(BuildGroups(present));
    }
    d.today = d.members;
    std::shuffle(d.today.begin(), d.today.end(), random);
    d.late = d.today.takeLast();
    d.conditions = mixedConditions(d.today, random);
    d.table = BuildGroups(ArrangeSeason(d.season, d.today, 1, d.conditions).order);
    return made.emplace(n, std::move(d)).first->second;
}

// A late member joins the drawn table of n, the season and the conditions weighed. Time per change.
void BM_LateArrival(benchmark::State& state)
{
    const Day& d = day(int(state.range(0)));
    int moved = 0;
    qint64 unmet = 0;
    for (auto _ : state) {
        const DayEdit edit = JoinDraw(d.table, d.late, d.season, d.conditions);
        moved = edit.moved;
        unmet = edit.unmet.size();
        benchmark::DoNotOptimize(edit.table.data());
    }
    state.counters["moved"] = moved;
    state.counters["unmet"] = double(unmet);
}
BENCHMARK(BM_LateArrival)->Arg(1000)->Arg(1001)->Arg(1002)->Arg(1003)->Unit(benchmark::kMillisecond);

// One of the n does not come: each iteration another one leaves the drawn table. Time per change.
void BM_NoShow(benchmark::State& state)
{
    const Day& d = day(int(state.range(0)));
    qsizetype next = 0;
    int most = 0;
    for (auto _ : state) {
        const QString& leaving = d.today.at(next);
        next = (next + 97) % d.today.size();
        const DayEdit edit = LeaveDraw(d.table, leaving, d.season, d.conditions);
        most = std::max(most, edit.moved);
        benchmark::DoNotOptimize(edit.table.data());
    }
    state.counters["most_moved"] = most;
}
BENCHMARK(BM_NoShow)->Arg(1000)->Arg(1001)->Arg(1002)->Arg(1003)->Unit(benchmark::kMillisecond);

// The reordering of n people over a ten-draw season with 100 conditions of every kind.
void BM_AvoidRepeatsConditions(benchmark::State& state)
{
    const Day& d = day(int(state.range(0)));
    quint64 seed = 1;
    SeasonArrangement found;
    for (auto _ : state) {
        found = ArrangeSeason(d.season, d.today, seed++, d.conditions);
        benchmark::DoNotOptimize(found.order.data());
    }
    state.counters["unmet"] = double(found.unmet.size());
    state.counters["weight"] = double(found.weight);
    state.counters["again_in_season"] = found.againInSeason;
}
BENCHMARK(BM_AvoidRepeatsConditions)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same with as many conditions as the history keeps, 1,000, among the n.
void BM_AvoidRepeatsMostConditions(benchmark::State& state)
{
    const Day& d = day(int(state.range(0)));
    std::mt19937 random(7);
    const DrawConditions conditions = mixedConditions(d.today, random, 1000);
    quint64 seed = 1;
    SeasonArrangement found;
    for (auto _ : state) {
        found = ArrangeSeason(d.season, d.today, seed++, conditions);
        benchmark::DoNotOptimize(found.order.data());
    }
    state.counters["conditions"] = double(conditions.size());
    state.counters["unmet"] = double(found.unmet.size());
}
BENCHMARK(BM_AvoidRepeatsMostConditions)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
