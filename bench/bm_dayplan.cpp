// The plan of a day's rounds: repeats against the lower bound, seat spread and time, per size.
// SPDX-License-Identifier: MIT
#include "dayplan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

QStringList players(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("参加者%1").arg(i + 1));
    return names;
}

// state.range(0) people, state.range(1) rounds.
void BM_DayPlan(benchmark::State& state)
{
    DayPlanInput input;
    input.people = players(int(state.range(0)));
    input.rounds = int(state.range(1));
    DayPlan plan;
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        plan = PlanDay(input);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(plan);
        ++input.seed;
    }
    state.counters["repeats"] = plan.figures.repeats;
    state.counters["lower_bound"] = plan.lowerBound;
    state.counters["seat_spread"] = plan.figures.seatSpread;
    state.counters["ms"] = ms;
}

// Every count of 8 to 200 people over 2 to 8 rounds: cells whose repeats lie above the lower bound, cells
// where a schedule without a repeat is known (38 people and more, or up to the most rounds known for
// 16 to 32 in groups of four) but the plan has one, the largest seat spread and the slowest plan.
void BM_DayPlanSweep(benchmark::State& state)
{
    const std::map<int, int> most = {{16, 5}, {20, 5}, {24, 7}, {28, 9}, {32, 10}};
    int aboveBound = 0;
    int missedKnown = 0;
    int seatSpread = 0;
    double slowest = 0;
    for (auto _ : state) {
        for (int n = 8; n <= 200; ++n) {
            for (int r = 2; r <= 8; ++r) {
                DayPlanInput input;
                input.people = players(n);
                input.rounds = r;
                const auto start = std::chrono::steady_clock::now();
                const DayPlan plan = PlanDay(input);
                slowest = std::max(
                    slowest,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                aboveBound += plan.figures.repeats > plan.lowerBound ? 1 : 0;
                const bool known = n >= 38 || (most.count(n) != 0 && r <= most.at(n));
                missedKnown += known && plan.figures.repeats > 0 ? 1 : 0;
                seatSpread = std::max(seatSpread, plan.figures.seatSpread);
            }
        }
    }
    state.counters["above_bound"] = aboveBound;
    state.counters["missed_known"] = missedKnown;
    state.counters["seat_spread"] = seatSpread;
    state.counters["slowest_ms"] = slowest;
}

// A no-show at round 4 of a plan of state.range(0) people over state.range(1) rounds: repeats the change
// added, person-rounds that changed table, and the time of the change alone.
void BM_DayPlanChange(benchmark::State& state)
{
    DayPlanInput input;
    input.people = players(int(state.range(0)));
    input.rounds = int(state.range(1));
    const DayPlan plan = PlanDay(input);
    DayReplan changed;
    double ms = 0;
    int leaver = 0;
    for (auto _ : state) {
        DayReplanInput change;
        change.rounds = plan.rounds;
        change.from = 3;
        change.leaving = input.people.at(leaver++ % input.people.size());
        const auto start = std::chrono::steady_clock::now();
        changed = ReplanDay(change);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(changed);
    }
    state.counters["new_repeats"] = changed.newRepeats;
    state.counters["moved"] = changed.moved;
    state.counters["ms"] = ms;
}

} // namespace

BENCHMARK(BM_DayPlan)
    ->ArgsProduct({{16}, {5}})
    ->Args({20, 5})
    ->Args({24, 7})
    ->Args({28, 9})
    ->Args({32, 10})
    ->Args({40, 8})
    ->Args({64, 8})
    ->Args({100, 8})
    ->Args({200, 8})
    ->Args({16, 6})
    ->Args({30, 6})
    ->Args({13, 4})
    ->ArgNames({"", ""})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayPlanChange)->Args({100, 8})->ArgNames({"", ""})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayPlanSweep)->Iterations(1)->Unit(benchmark::kMillisecond);
