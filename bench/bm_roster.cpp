// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "benchdata.h"

#include "memberfile.h"
#include "namelist.h"
#include "paste.h"
#include "quiethost.h"
#include "roster.h"
#include "shuffle.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// A member file of n names: a plain CP932 file of first-field names, or a spreadsheet's CSV with a
// header row, a numbered first column and quoted fields.
QString memberFile(const QTemporaryDir& dir, int n, bool header)
{
    QString path = dir.filePath(QStringLiteral("members.txt"));
    QString text = header ? QStringLiteral("番号,氏名,ふりがな,段位\r\n") : QString();
    int number = 1;
    for (const QString& name : benchNames(n)) {
        if (header)
            text += QStringLiteral("%1,\"%2\",\"よみ, がな\",初段\r\n").arg(number++).arg(name);
        else
            text += name + QStringLiteral(",1,2\r\n");
    }
    QStringEncoder cp932("windows-31j");
    const QByteArray bytes = cp932(text);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

void readMemberFile(benchmark::State& state, bool header)
{
    benchApp();
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = memberFile(dir, n, header);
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

void BM_ReadMemberFile(benchmark::State& state)
{
    readMemberFile(state, false);
}
BENCHMARK(BM_ReadMemberFile)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_ReadMemberFileHeader(benchmark::State& state)
{
    readMemberFile(state, true);
}
BENCHMARK(BM_ReadMemberFileHeader)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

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

// Pastes one line a member, each name inside the line's other text after its number, with every member
// added.
void pasteAll(benchmark::State& state, const QStringList& names, const QString& line, int numberWidth)
{
    QuietHost host;
    QString text;
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        text += line.arg(i + 1, numberWidth, 10, QChar(u'0')).arg(names.at(i));
    host.clipboard = text;
    Roster roster;
    roster.lstMen().setNames(names);
    for (auto _ : state) {
        state.PauseTiming();
        roster.lstPlay().clear();
        state.ResumeTiming();
        PasteParticipants(host, roster);
        if (roster.lstPlay().count() != names.size())
            state.SkipWithError("paste did not add every member");
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}

void BM_Paste(benchmark::State& state)
{
    benchApp();
    pasteAll(state, benchNames(int(state.range(0))), QStringLiteral("第%1位 %2 様\r\n"), 5);
}
BENCHMARK(BM_Paste)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

// Names from three to eleven characters after a five-digit number, every fourth followed by the same
// name one character shorter, which then lies inside it.
QStringList variedNames(int n)
{
    std::mt19937 random(54321);
    QStringList names;
    names.reserve(n);
    for (int i = 0; names.size() < n; ++i) {
        QString name = QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
        name += benchLetters(NamePart::Family, random, 1 + random() % 4);
        if (random() % 2)
            name += u'\u3000';
        name += benchLetters(NamePart::Given, random, 1 + random() % 6);
        names.append(name);
        if (i % 4 == 0 && names.size() < n)
            names.append(name.chopped(1));
    }
    return names;
}

// Each name inside other text, so that every line is searched through, and a name that holds a
// shorter one must win over it.
void BM_PasteVaried(benchmark::State& state)
{
    benchApp();
    pasteAll(state, variedNames(int(state.range(0))), QStringLiteral("第%1位：%2さん\r\n"), 0);
}
BENCHMARK(BM_PasteVaried)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

// A chat about n members, one line each, in turn: the name without its space, the family name with
// です (every eighth member sharing it with the one before, so that a line fits both), the name and
// 欠席, and the name with a half-width space and さん. How many lines name someone comes with it.
struct Chat
{
    QStringList members;
    QString text;
    int named = 0;
};

Chat chat(int n)
{
    std::mt19937 random(2718);
    Chat c;
    QStringList families;
    for (int i = 0; i < n; ++i) {
        const bool shared = i % 8 == 6;
        const QString family =
            shared ? families.last()
                   : benchLetters(NamePart::Family, random, 2) + QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
        families.append(family);
        QString name;
        do
            name = family + u'\u3000' + benchLetters(NamePart::Given, random, 2);
        while (shared && name == c.members.last());
        c.members.append(name);
    }
    for (int i = 0; i < n; ++i) {
        const QString& family = families.at(i);
        const QString given = c.members.at(i).mid(family.size() + 1);
        switch (i % 4) {
        case 0:
            c.text += family + given + QStringLiteral("です、よろしく\r\n");
            ++c.named;
            break;
        case 1:
        case 3: {
            const bool sharedFamily = i % 8 == 5 && i + 1 < n;
            c.text += i % 4 == 1 ? family + QStringLiteral("です、参加します\r\n")
                                 : family + u' ' + given + QStringLiteral("さん（遅れます）\r\n");
            c.named += i % 4 == 3 || !sharedFamily ? 1 : 0;
            break;
        }
        case 2:
            c.text += family + given + QStringLiteral("　欠席します\r\n");
            break;
        }
    }
    return c;
}

void BM_PasteChat(benchmark::State& state)
{
    benchApp();
    const Chat c = chat(int(state.range(0)));
    QuietHost host;
    host.clipboard = c.text;
    Roster roster;
    roster.lstMen().setNames(c.members);
    for (auto _ : state) {
        state.PauseTiming();
        roster.lstPlay().clear();
        host.messages.clear();
        state.ResumeTiming();
        PasteParticipants(host, roster);
        if (roster.lstPlay().count() != c.named || host.messages.size() != 1)
            state.SkipWithError("the chat did not name whom it should");
    }
    state.SetItemsProcessed(state.iterations() * c.members.size());
}
BENCHMARK(BM_PasteChat)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

} // namespace
