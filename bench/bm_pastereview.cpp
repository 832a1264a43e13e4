// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
// The paste's review at size: a chat of n replies read and its window on the screen, and the window
// scrolled page by page through its lines.
#include "benchdata.h"
#include "namelist.h"
#include "paste.h"
#include "pastereviewf.h"
#include "roster.h"

#include <QApplication>
#include <QScrollBar>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// n members, and a chat in which every fourth reply is a guess: a family name before a kana given
// name the list does not hold.
struct ReviewChat
{
    Roster roster;
    QString text;
};

std::unique_ptr<ReviewChat> reviewChat(int n)
{
    auto chat = std::make_unique<ReviewChat>();
    QStringList members;
    for (int i = 0; i < n; ++i)
        members.append(QStringLiteral("山%1　太郎").arg(i, 5, 10, QChar(u'0')).replace(u'0', u'〇'));
    chat->roster.lstMen().setNames(members);
    for (int i = 0; i < n; ++i) {
        const QString family = members.at(i).section(u'\u3000', 0, 0);
        chat->text +=
            i % 4 == 3 ? family + QStringLiteral("　はなこ\r\n") : family + QStringLiteral("です、参加します\r\n");
    }
    return chat;
}

// From the paste to the review's first paint.
void BM_PasteReviewOpen(benchmark::State& state)
{
    benchApp();
    const auto chat = reviewChat(int(state.range(0)));
    for (auto _ : state) {
        PasteReading reading = ReadPaste(chat->roster.lstMen(), chat->roster.lstPlay(), chat->text);
        if (reading.certain())
            state.SkipWithError("the chat needs no review");
        PasteReviewF review(reading, [](const QString&) { return false; });
        review.show();
        benchmark::DoNotOptimize(review.grab());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PasteReviewOpen)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

// One page down and its paint, through 10,000 lines.
void BM_PasteReviewScroll(benchmark::State& state)
{
    benchApp();
    const auto chat = reviewChat(10000);
    PasteReading reading = ReadPaste(chat->roster.lstMen(), chat->roster.lstPlay(), chat->text);
    PasteReviewF review(reading, [](const QString&) { return false; });
    review.show();
    auto* view = review.findChild<QTreeView*>(QStringLiteral("lvReview"));
    QScrollBar* bar = view->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        benchmark::DoNotOptimize(view->viewport()->grab());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PasteReviewScroll)->Unit(benchmark::kMicrosecond);

} // namespace
