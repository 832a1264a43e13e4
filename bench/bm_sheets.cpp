// Tavlo — draws the day's groupings of a competition.
#include "benchdata.h"

#include "builtinapplication.h"
#include "groupbuilder.h"
#include "imagepreview.h"
#include "printrun.h"
#include "qthost.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// The real host, except that messages are counted instead of shown, so that nothing blocks.
class QuietHost : public QtHost
{
public:
    MsgResult MessageBox(const QString&, MsgIcon, MsgButtons, const QString& = {}) override
    {
        ++messages;
        return MsgResult::Ok;
    }
    // The build puts the template beside the benchmark program.
    QString ProgramFolder() override { return QCoreApplication::applicationDirPath(); }

    int messages = 0;
};

// Loads the template, fills the lottery sheet (kind 2) for that many participants and paints
// every page into an image.
void BM_PrintRunLottery(benchmark::State& state)
{
    benchApp();
    const int n = int(state.range(0));
    const GroupTable groups = BuildGroups(benchNames(n));
    QuietHost host;
    ImagePreview preview(96);
    int pages = 0;
    preview.setPageHandler([&pages](const QImage& page) {
        benchmark::DoNotOptimize(page.constBits());
        ++pages;
    });
    for (auto _ : state)
        PrintRun(host, PrintKind::Lottery, groups, n,
                 [&preview] { return std::make_unique<BuiltinApplication>(preview); });
    if (host.messages != int(state.iterations()) || preview.shown() != int(state.iterations()))
        state.SkipWithError("the print run did not reach the preview; is Tavlo.xls beside the program?");
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PrintRunLottery)->Arg(125)->Arg(1000)->Unit(benchmark::kMillisecond);

// Loads the template, fills the group sheet (kind 1) for that many participants, growing its frame
// past the template's 11 groups, and paints every page into an image.
void BM_PrintRunGroup(benchmark::State& state)
{
    benchApp();
    const int n = int(state.range(0));
    const GroupTable groups = BuildGroups(benchNames(n));
    QuietHost host;
    ImagePreview preview(96);
    int pages = 0;
    preview.setPageHandler([&pages](const QImage& page) {
        benchmark::DoNotOptimize(page.constBits());
        ++pages;
    });
    for (auto _ : state)
        PrintRun(host, PrintKind::Groups, groups, n,
                 [&preview] { return std::make_unique<BuiltinApplication>(preview); });
    if (host.messages != int(state.iterations()) || preview.shown() != int(state.iterations()))
        state.SkipWithError("the print run did not reach the preview; is Tavlo.xls beside the program?");
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PrintRunGroup)->Arg(125)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
