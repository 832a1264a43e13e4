// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "benchdata.h"

#include "groupbuilder.h"
#include "seasonsearch.h"

#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// How one season came out: over all its draws, pairs that met twice or more, the most any pair met,
// and how evenly seat A and the groups of three fell (population variance of each person's count).
struct SeasonFigures
{
    double pairsTwice = 0;
    double mostMeetings = 0;
    double seatAVariance = 0;
    double threeVariance = 0;
    double drawMs = 0;
};

double variance(const QHash<QString, int>& counts, const QStringList& people)
{
    double sum = 0;
    double squares = 0;
    for (const QString& person : people) {
        const double c = counts.value(person, 0);
        sum += c;
        squares += c * c;
    }
    const double n = double(people.size());
    const double mean = sum / n;
    return squares / n - mean * mean;
}

// draws draws, each of present people taken from members (all of them when present is members.size()),
// shuffled and then reordered over the draws before it; slowestMs takes the slowest reorder.
SeasonFigures runSeason(const QStringList& members, int present, int draws, quint64 seed, double* slowestMs,
                        const DrawConditions& conditions)
{
    std::mt19937_64 random(seed);
    QList<GroupTable> season; // newest first
    QHash<QString, int> meetings;
    QHash<QString, int> seatA;
    QHash<QString, int> three;
    SeasonFigures figures;
    for (int week = 0; week < draws; ++week) {
        QStringList today = members;
        std::shuffle(today.begin(), today.end(), random);
        today = today.mid(0, present);
        const auto start = std::chrono::steady_clock::now();
        const SeasonArrangement arranged = ArrangeSeason(season, today, random(), conditions);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        figures.drawMs += ms;
        *slowestMs = std::max(*slowestMs, ms);
        const GroupTable groups = BuildGroups(arranged.order);
        for (const GroupRow& row : groups) {
            if (!row.places.first().isEmpty())
                ++seatA[row.places.first()];
            for (qsizetype i = 0; i < row.places.size(); ++i) {
                if (row.places.size() == 3)
                    ++three[row.places.at(i)];
                for (qsizetype j = i + 1; j < row.places.size(); ++j) {
                    if (row.places.at(i).isEmpty() || row.places.at(j).isEmpty())
                        continue;
                    const QString key = std::min(row.places.at(i), row.places.at(j)) + u'\n' +
                                        std::max(row.places.at(i), row.places.at(j));
                    ++meetings[key];
                }
            }
        }
        season.prepend(groups);
    }
    for (const int met : std::as_const(meetings)) {
        figures.pairsTwice += met >= 2 ? 1 : 0;
        figures.mostMeetings = std::max(figures.mostMeetings, double(met));
    }
    figures.seatAVariance = variance(seatA, members);
    figures.threeVariance = variance(three, members);
    figures.drawMs /= draws;
    return figures;
}

// The figures of several seasons (seeds 1, 2, …): means, and the worst season's, since a target
// that must hold in every season is told by the worst.
struct SeasonSummary
{
    SeasonFigures mean;
    SeasonFigures worst;
    double slowestDrawMs = 0;
};

SeasonSummary runSeasons(const QStringList& members, int present, int draws, int seeds,
                         const DrawConditions& conditions)
{
    SeasonSummary summary;
    for (int seed = 1; seed <= seeds; ++seed) {
        double slowest = 0;
        const SeasonFigures one = runSeason(members, present, draws, quint64(seed), &slowest, conditions);
        summary.mean.pairsTwice += one.pairsTwice / seeds;
        summary.mean.mostMeetings += one.mostMeetings / seeds;
        summary.mean.seatAVariance += one.seatAVariance / seeds;
        summary.mean.threeVariance += one.threeVariance / seeds;
        summary.mean.drawMs += one.drawMs / seeds;
        summary.worst.pairsTwice = std::max(summary.worst.pairsTwice, one.pairsTwice);
        summary.worst.mostMeetings = std::max(summary.worst.mostMeetings, one.mostMeetings);
        summary.worst.threeVariance = std::max(summary.worst.threeVariance, one.threeVariance);
        summary.slowestDrawMs = std::max(summary.slowestDrawMs, slowest);
    }
    return summary;
}

// Every iteration runs the same seeds, so the counters are their means whatever the iteration count.
void season(benchmark::State& state, int members, int present, int draws, int seeds, bool conditioned = false)
{
    const QStringList names = benchNames(members);
    // Two kept apart and two kept together, as a club keeps them week after week.
    const DrawConditions conditions =
        conditioned ? DrawConditions{{DrawCondition::Kind::Apart, {names.at(0), names.at(1)}, 0},
                                     {DrawCondition::Kind::Together, {names.at(2), names.at(3)}, 0}}
                    : DrawConditions{};
    SeasonSummary summary;
    for (auto _ : state)
        summary = runSeasons(names, present, draws, seeds, conditions);
    state.counters["seeds"] = seeds;
    state.counters["pairs_twice"] = summary.mean.pairsTwice;
    state.counters["pairs_twice_worst"] = summary.worst.pairsTwice;
    state.counters["most_meetings"] = summary.mean.mostMeetings;
    state.counters["most_meetings_worst"] = summary.worst.mostMeetings;
    state.counters["seat_a_variance"] = summary.mean.seatAVariance;
    state.counters["three_variance"] = summary.mean.threeVariance;
    state.counters["draw_ms"] = summary.mean.drawMs;
    state.counters["draw_ms_slowest"] = summary.slowestDrawMs;
}

// Ten draws of the same n people (13: four groups, three of them of three), each reordered over the
// draws before it, over ten seeds. The time is
// ten seasons'.
void BM_Season(benchmark::State& state)
{
    const int n = int(state.range(0));
    season(state, n, n, 10, n <= 100 ? 10 : 5);
}
BENCHMARK(BM_Season)->Arg(13)->Arg(16)->Arg(32)->Arg(40)->Arg(100)->Arg(1000)->Iterations(1)->Unit(
    benchmark::kMillisecond);

// Eight draws of 13, four groups of which three are groups of three: how evenly those fall.
void BM_SeasonEight(benchmark::State& state)
{
    const int n = int(state.range(0));
    season(state, n, n, 8, 10);
}
BENCHMARK(BM_SeasonEight)->Arg(13)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ten draws of 30 people taken at random from n members each week.
void BM_SeasonVaried(benchmark::State& state)
{
    const int n = int(state.range(0));
    season(state, n, 30, 10, 10);
}
BENCHMARK(BM_SeasonVaried)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

// How long one reorder takes over sizes where the search changes its ways: draw_ms is the mean of a
// season's reorders and draw_ms_slowest the slowest of all, over five seeds.
void BM_SeasonReorder(benchmark::State& state)
{
    const int n = int(state.range(0));
    season(state, n, n, 10, 5);
}
BENCHMARK(BM_SeasonReorder)
    ->Arg(14)
    ->Arg(24)
    ->Arg(44)
    ->Arg(48)
    ->Arg(61)
    ->Arg(62)
    ->Arg(80)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same under two conditions, where every group is told apart: up to 13 people every grouping is
// still weighed.
void BM_SeasonConditions(benchmark::State& state)
{
    const int n = int(state.range(0));
    season(state, n, n, 10, 5, true);
}
BENCHMARK(BM_SeasonConditions)->Arg(13)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
