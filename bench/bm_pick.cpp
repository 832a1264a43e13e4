// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "benchdata.h"

#include "roster.h"

#include <QItemSelection>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// A member list with `picked` rows already picked one by one (each its own range, as Ctrl+click
// leaves them), and the Refresh that the main window runs on every selection change.
// With gaps, every other member is picked, so that no two ranges touch.
struct PickedMembers
{
    explicit PickedMembers(int picked, bool gaps = false)
    {
        benchApp();
        const int step = gaps ? 2 : 1;
        const int members = std::min(picked * step + 1, int(NameList::MaxCount));
        roster.lstMen().setNames(benchNames(members));
        NameList& men = roster.lstMen();
        QItemSelection ranges;
        for (int row = 0; row < members - 1 && row < picked * step; row += step)
            ranges.select(men.index(row), men.index(row));
        men.selectionModel()->select(ranges, QItemSelectionModel::Select);
        // The press that follows finalises the ranges, as the next click would.
        men.selectionModel()->select(men.index(members - 1), QItemSelectionModel::Select);
        men.selectionModel()->select(men.index(members - 1), QItemSelectionModel::Deselect);
        free = members - 1;
        QObject::connect(men.selectionModel(), &QItemSelectionModel::selectionChanged, &roster,
                         [this] { state = roster.Refresh(); });
    }

    Roster roster;
    Availability state;
    int free = 0;
};

// One more single-row pick (a Ctrl+click on an unpicked member) and the Refresh that follows.
void pickOneMore(benchmark::State& state, bool scattered)
{
    PickedMembers list(int(state.range(0)), scattered);
    QItemSelectionModel* selection = list.roster.lstMen().selectionModel();
    const QModelIndex one = list.roster.lstMen().index(list.free);
    for (auto _ : state) {
        selection->select(one, QItemSelectionModel::Select);
        if (!list.state.cmdAdd)
            state.SkipWithError("the pick did not enable Add");
        state.PauseTiming();
        selection->select(one, QItemSelectionModel::Deselect);
        state.ResumeTiming();
    }
    state.counters["picked"] = double(list.roster.lstMen().selectedCount());
}

void BM_PickOneMore(benchmark::State& state)
{
    pickOneMore(state, false);
}
BENCHMARK(BM_PickOneMore)->Arg(250)->Arg(2000)->Arg(32767)->Unit(benchmark::kMicrosecond);

// The same with every other member picked: the ranges cannot be joined, and Qt's selection model
// walks all of them on every change.
void BM_PickOneMoreScattered(benchmark::State& state)
{
    pickOneMore(state, true);
}
BENCHMARK(BM_PickOneMoreScattered)->Arg(250)->Arg(2000)->Arg(16383)->Unit(benchmark::kMicrosecond);

// "Add <" with that many members picked one by one.
void BM_AddPicked(benchmark::State& state)
{
    const int n = int(state.range(0));
    PickedMembers list(n);
    for (auto _ : state) {
        state.PauseTiming();
        list.roster.lstPlay().clear();
        state.ResumeTiming();
        list.roster.AddSelected();
        if (list.roster.lstPlay().count() != std::min(n, NameList::MaxCount - 1))
            state.SkipWithError("Add did not take every picked member");
    }
}
BENCHMARK(BM_AddPicked)->Arg(2000)->Arg(32767)->Unit(benchmark::kMillisecond);

} // namespace
