// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
// The seat page: a find in the snapshot, and the real server on the loopback address answering
// phones, one after another and two hundred at once.
#include "loopbackhttp.h"
#include "seathtml.h"
#include "seatpeople.h"
#include "seatserver.h"
#include "seatsnapshot.h"

#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<const SeatSnapshot> snapshotOf(const SeatPeople& people)
{
    return SeatSnapshot::single(QStringLiteral("春季大会"), people.groups, people.readings);
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

} // namespace

// Two kana against a table of n: the find a phone asks as its owner starts typing.
void BM_SeatLookup(benchmark::State& state)
{
    const SeatPeople people = MakeSeatPeople(int(state.range(0)));
    const auto snapshot = snapshotOf(people);
    snapshot->find(QStringLiteral("た"), 1); // the index is built once, on the first find
    qsizetype total = 0;
    for (auto _ : state) {
        const SeatFound found = snapshot->find(QStringLiteral("たな"), SeatMatchesShown);
        total = found.total;
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(total);
}
BENCHMARK(BM_SeatLookup)->Arg(200)->Arg(1000)->Arg(32767)->Unit(benchmark::kMicrosecond);

// What a change costs: the snapshot the window builds, and the index the server thread builds on the
// next find.
void BM_SeatSnapshotAndIndex(benchmark::State& state)
{
    const SeatPeople people = MakeSeatPeople(int(state.range(0)));
    for (auto _ : state) {
        const auto snapshot = snapshotOf(people);
        benchmark::DoNotOptimize(snapshot->find(QStringLiteral("たな"), SeatMatchesShown));
    }
}
BENCHMARK(BM_SeatSnapshotAndIndex)->Arg(200)->Arg(32767)->Unit(benchmark::kMillisecond);

// Every one of 200 looks up their own name, one after another, each from their own phone: the time
// from sending the find to the whole answer, its 99th percentile and its worst.
void BM_SeatFindServed(benchmark::State& state)
{
    const SeatPeople people = MakeSeatPeople(200);
    SeatServer server;
    server.start(0, snapshotOf(people));
    const QByteArray prefix = server.path().toLatin1();
    std::vector<double> times;
    int failed = 0;
    for (auto _ : state) {
        for (int i = 0; i < people.names.size(); ++i) {
            const Clock::time_point start = Clock::now();
            const HttpReply reply = HttpGet(
                server.port(), prefix + "find?q=" + QUrl::toPercentEncoding(people.names.at(i)), LoopbackSource(i));
            times.push_back(millisecondsSince(start));
            failed += reply.status == 200 ? 0 : 1;
        }
    }
    state.counters["p99_ms"] = percentile(times, 0.99);
    state.counters["max_ms"] = percentile(times, 1);
    state.counters["failed"] = failed;
}
BENCHMARK(BM_SeatFindServed)->Iterations(3)->Unit(benchmark::kMillisecond);

// The page's first load on a new connection, the whole table of n below the field; its size.
void BM_SeatFirstLoad(benchmark::State& state)
{
    const SeatPeople people = MakeSeatPeople(int(state.range(0)));
    SeatServer server;
    server.start(0, snapshotOf(people));
    const QByteArray page = server.path().toLatin1();
    std::vector<double> times;
    qsizetype bytes = 0;
    int i = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // The page and the two files it asks for, as a browser loads it.
        const HttpReply reply = HttpGet(server.port(), page, LoopbackSource(i));
        HttpGet(server.port(), page + "page.css", LoopbackSource(i));
        HttpGet(server.port(), page + "page.js", LoopbackSource(i));
        times.push_back(millisecondsSince(start));
        bytes = reply.body.size();
        i = (i + 1) % 5000;
    }
    state.counters["page_KiB"] = double(bytes) / 1024;
    state.counters["p99_ms"] = percentile(times, 0.99);
}
BENCHMARK(BM_SeatFirstLoad)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// 200 phones poll every second, each from its own address, while the window replaces the snapshot
// and counts the phones: how long those window-side calls take under that load.
void BM_SeatWindowWhilePolled(benchmark::State& state)
{
    const SeatPeople people = MakeSeatPeople(200);
    SeatServer server;
    server.start(0, snapshotOf(people));
    const QByteArray target = server.path().toLatin1() + "version";
    std::atomic<bool> done{false};
    std::atomic<int> polls{0};
    std::atomic<int> failed{0};
    std::thread phones([&] {
        std::vector<LoopbackPhone> open;
        open.reserve(200);
        for (int i = 0; i < 200; ++i)
            open.emplace_back(server.port(), LoopbackSource(i));
        while (!done) {
            const Clock::time_point round = Clock::now();
            for (auto& phone : open) {
                if (phone.request(target).status == 200)
                    ++polls;
                else
                    ++failed;
            }
            std::this_thread::sleep_until(round + std::chrono::seconds(1));
        }
    });
    std::vector<double> times;
    const Clock::time_point began = Clock::now();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        server.publish(snapshotOf(people));
        benchmark::DoNotOptimize(server.visitorCount());
        times.push_back(millisecondsSince(start));
        // The window changes its table far less often than this.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds = millisecondsSince(began) / 1000;
    done = true;
    phones.join();
    state.counters["polls_per_s"] = polls.load() / seconds;
    state.counters["failed_polls"] = failed.load();
    state.counters["window_max_ms"] = percentile(times, 1);
}
BENCHMARK(BM_SeatWindowWhilePolled)->Iterations(600)->Unit(benchmark::kMillisecond);
