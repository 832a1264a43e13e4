// Tavlo — draws the day's groupings of a competition.
#include "benchdata.h"

#include "memberfile.h"
#include "namelist.h"
#include "paste.h"
#include "qthost.h"
#include "roster.h"
#include "shuffle.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The clipboard text a paste benchmark works on; the rest is the real host.
class PasteHost : public QtHost
{
public:
    QString text;
    QString ClipboardGetText() override { return text; }
};

void BM_ReadMemberFile(benchmark::State& state)
{
    benchApp();
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("members.txt"));
    {
        QStringEncoder cp932("windows-31j");
        QString text;
        for (const QString& name : benchNames(n))
            text += name + QStringLiteral(",1,2\r\n");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray bytes = cp932(text);
        file.write(bytes);
    }
    QtHost host;
    for (auto _ : state) {
        NameList members(NameList::Order::Sorted);
        ReadMemberFile(host, members, path);
        if (members.count() != n)
            state.SkipWithError("member file not read whole");
        benchmark::DoNotOptimize(members.count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadMemberFile)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_Shuffle(benchmark::State& state)
{
    benchApp();
    const int n = int(state.range(0));
    QtHost host;
    Roster roster;
    roster.lstPlay().setNames(benchNames(n));
    for (auto _ : state) {
        Shuffle(host, roster);
        benchmark::DoNotOptimize(roster.lstPlay().count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Shuffle)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_Paste(benchmark::State& state)
{
    benchApp();
    const int n = int(state.range(0));
    const QStringList names = benchNames(n);
    PasteHost host;
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        host.text += QStringLiteral("第%1位 %2 様\r\n").arg(i + 1, 5, 10, QChar(u'0')).arg(names.at(i));
    Roster roster;
    roster.lstMen().setNames(names);
    for (auto _ : state) {
        state.PauseTiming();
        roster.lstPlay().clear();
        state.ResumeTiming();
        PasteParticipants(host, roster);
        if (roster.lstPlay().count() != n)
            state.SkipWithError("paste did not add every member");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Paste)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

} // namespace
