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
// shuffled and then reordered over the draws before it.
SeasonFigures runSeason(const QStringList& members, int present, int draws, quint64 seed)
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
        const SeasonArrangement arranged = ArrangeSeason(season, today, random());
        figures.drawMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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

void report(benchmark::State& state, const SeasonFigures& sum, int seasons)
{
    state.counters["pairs_twice"] = sum.pairsTwice / seasons;
    state.counters["most_meetings"] = sum.mostMeetings / seasons;
    state.counters["seat_a_variance"] = sum.seatAVariance / seasons;
    state.counters["three_variance"] = sum.threeVariance / seasons;
    state.counters["draw_ms"] = sum.drawMs / seasons;
}

void season(benchmark::State& state, int members, int present, int draws)
{
    const QStringList names = benchNames(members);
    SeasonFigures sum;
    int seasons = 0;
    for (auto _ : state) {
        const SeasonFigures one = runSeason(names, present, draws, quint64(seasons) + 1);
        sum.pairsTwice += one.pairsTwice;
        sum.mostMeetings += one.mostMeetings;
        sum.seatAVariance += one.seatAVariance;
        sum.threeVariance += one.threeVariance;
        sum.drawMs += one.drawMs;
        ++seasons;
    }
    report(state, sum, seasons);
}

// Ten draws of the same n people, each reordered over the draws before it. The time is a season's.
void BM_Season(benchmark::State& state)
{
    const int n = int(state.range(0));
    season(state, n, n, 10);
}
BENCHMARK(BM_Season)->Arg(16)->Arg(32)->Arg(40)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Eight draws of 13, four groups of which three are groups of three: how evenly those fall.
void BM_SeasonEight(benchmark::State& state)
{
    const int n = int(state.range(0));
    season(state, n, n, 8);
}
BENCHMARK(BM_SeasonEight)->Arg(13)->Arg(16)->Unit(benchmark::kMillisecond);

// Ten draws of 30 people taken at random from n members each week.
void BM_SeasonVaried(benchmark::State& state)
{
    const int n = int(state.range(0));
    season(state, n, 30, 10);
}
BENCHMARK(BM_SeasonVaried)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace
