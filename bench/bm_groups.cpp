// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "benchdata.h"

#include "groupbuilder.h"
#include "qthost.h"
#include "textexport.h"

#include <benchmark/benchmark.h>

namespace {

const QStringList headings{QStringLiteral("組"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                           QStringLiteral("D")};

void BM_BuildGroups(benchmark::State& state)
{
    const QStringList names = benchNames(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildGroups(names));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildGroups)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_CopyTableAsText(benchmark::State& state)
{
    benchApp();
    const GroupTable table = BuildGroups(benchNames(int(state.range(0))));
    const QString caption = QStringLiteral("ヌワカ組合せ (%1)").arg(state.range(0));
    QtHost host;
    for (auto _ : state) {
        CopyTableAsText(host, caption, headings, table);
        benchmark::DoNotOptimize(host.ClipboardGetText().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyTableAsText)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

} // namespace
