// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "benchdata.h"

#include "memberfile.h"
#include "namecleaner.h"
#include "namelist.h"
#include "quiethost.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Text of combining marks, with a letter every few hundred of them and a line end after every
// `line` characters: what made composing take seconds.
QString marks(qsizetype size, qsizetype line)
{
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        if (i % line == line - 1)
            text += u'\n';
        else if (i % 300 == 0)
            text += u'a';
        else
            text += QChar(0x0300 + int(i % 40));
    }
    return text;
}

// A member file of combining marks, size in KiB, lines of 1,000 characters.
void BM_ReadMemberFileMarks(benchmark::State& state)
{
    benchApp();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marks.txt"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(marks(state.range(0) * 1024 / 2, 1000).toUtf8());
    }
    QuietHost host;
    for (auto _ : state) {
        NameList members(NameList::Order::Sorted);
        ReadMemberFile(host, members, path);
        benchmark::DoNotOptimize(members.count());
    }
}
BENCHMARK(BM_ReadMemberFileMarks)->Arg(250)->Arg(int64_t{16} * 1024)->Unit(benchmark::kMillisecond);

// A walk-in name typed or pasted into the box as one long text of marks, size in KiB.
void BM_WalkInNameMarks(benchmark::State& state)
{
    const QString typed = marks(state.range(0) * 1024 / 2, state.range(0) * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkInName(typed));
}
BENCHMARK(BM_WalkInNameMarks)->Arg(250)->Arg(int64_t{16} * 1024)->Unit(benchmark::kMillisecond);

} // namespace
