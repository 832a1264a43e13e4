// The plan of a day's rounds: every round's groups at once, repeats kept to the least, seats rotated.
// SPDX-License-Identifier: MIT
#pragma once

#include "drawconditions.h"
#include "grouptable.h"

#include <QList>
#include <QStringList>

#include <functional>

// The rounds a plan holds at least and at most.
constexpr int LeastPlanRounds = 2;
constexpr int MostPlanRounds = 15;
// The most people a plan seats: far beyond any one-day event, and the bound that keeps a round's
// search and the meeting counts (one byte a pair) small.
constexpr int MostPlanPeople = 2000;

// What a plan is asked for.
struct DayPlanInput
{
    QStringList people;
    int rounds = LeastPlanRounds;
    // Today's conditions (ConditionsFor); they hold in every round.
    DrawConditions conditions;
    // The club's weekly draws to weigh, newest first; empty when they are not asked for.
    QList<GroupTable> season;
    quint64 seed = 0;
};

// How much a search may do: steps over all rounds, shakes out of a standstill without a new best, and the
// wall-clock time after which it gives what it has (so that a slow machine still answers).
struct DayPlanBudget
{
    qint64 steps = 4000000;
    int shakes = 60;
    int milliseconds = 950;
};

// What a plan's rounds bring, counted on the tables themselves.
struct PlanFigures
{
    // Meetings beyond a pair's first: a pair that shares a table in three rounds counts twice.
    int repeats = 0;
    // The largest difference between how often one person sat at two seats (see SeatSpread).
    int seatSpread = 0;
};

// A planned day.
struct DayPlan
{
    // One table a round, numbered and cut as the group builder cuts today's count.
    QList<GroupTable> rounds;
    PlanFigures figures;
    // No plan of these sizes can have fewer repeats (counting, pigeonhole and what the conditions force).
    int lowerBound = 0;
    // The conditions that cannot be met in some round, in kept order.
    DrawConditions unmet;
};

// Called now and then with the search's progress, done out of total; returns false to stop and take the
// best plan found so far.
using PlanProgress = std::function<bool(int done, int total)>;

// Plans input.rounds rounds for input.people (at most MostPlanPeople, at least one): where a
// construction holds (a transversal design over a finite field or a ring of units, or a known design),
// it starts from that; a search then moves people between groups of one round at a time over all rounds
// together, until the repeats reach the lower bound or the budget is spent. The groups of each round
// then take table numbers that spread each person over the tables, and seats that rotate (each person
// sits each seat ⌊R/4⌋ or ⌈R/4⌉ times, see SeatSpread). The same for the same input.
DayPlan PlanDay(const DayPlanInput& input, const PlanProgress& progress = {}, const DayPlanBudget& budget = {});

// The least repeats any plan of rounds rounds for count people in the builder's groups can have, apart
// from conditions.
int PlanLowerBound(int count, int rounds);

// Counts rounds' repeats and seat spread from the names in them.
PlanFigures MeasurePlan(const QList<GroupTable>& rounds);

// Over the people of rounds, the largest of (most − fewest times at one seat), over A to D for someone
// who sat at a table of four in every round and over A to C for the others: a group of three has no D,
// so the D seats are fewer than the rounds of those who sit in one.
int SeatSpread(const QList<GroupTable>& rounds);

// A change to a plan from one round on: someone who does not come (leaving) or who comes late (joining),
// or both; the rounds before from (0-based) were played and stay as they are.
struct DayReplanInput
{
    QList<GroupTable> rounds;
    int from = 0;
    QString leaving;
    QString joining;
    DrawConditions conditions;
    quint64 seed = 0;
};

// The plan after the change.
struct DayReplan
{
    QList<GroupTable> rounds;
    // Person-rounds whose table number differs from the plan before (the joiner's own not counted).
    int moved = 0;
    // Repeats that the change added to those the plan had (the leaver's pairs aside).
    int newRepeats = 0;
    PlanFigures figures;
    DrawConditions unmet;
};

// Each round from from on takes the change as a single draw does (LeaveDraw, JoinDraw: the fewest
// people move), and then a search over those rounds together, with the played rounds' meetings
// counted, swaps people until the change adds no repeat, each swap away from one's table counted as a
// move, so that as few move as the repeats allow. Seats stay where their people stay.
DayReplan ReplanDay(const DayReplanInput& input, const DayPlanBudget& budget = {});
