// Round trip of one status poll through the board link to the board simulator on a
// pseudo-terminal: frame out, reply assembled, answer handed back to the requesting thread. The
// poll tick makes one of these every 100 ms, so the median and the 99th percentile are what
// matter.
// Also how long the user-interface thread is held by handing requests over to the link and by
// starting the board search over silent ports: neither waits for the board (targets: under 20 ms
// for sixteen requests, under 40 ms for the search's start).

#include "BenchMain.h"
#include "app/SchemaParts.h"
#include "board/BoardCommand.h"
#include "board/BoardDiscovery.h"
#include "board/BoardLink.h"

#include "support/BoardSimProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

double percentile(std::vector<double> sorted, double p) {
    const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[index];
}

void statusRoundTrip(benchmark::State& state, const QStringList& options) {
    BoardSimProcess sim(options, BoardSimProcess::FrameLog::Off);
    helvant::BoardLink link;
    if (sim.path().isEmpty() || !link.openLink(sim.path())) {
        state.SkipWithError("the board simulator did not start");
        return;
    }
    const QString poll = *helvant::BoardCommand::statusPoll(1);
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    long failed = 0;
    for (auto _ : state) {
        QEventLoop loop;
        bool answered = false;
        const auto start = std::chrono::steady_clock::now();
        link.request(poll, [&](const std::optional<QString>& answer) {
            answered = answer.has_value();
            loop.quit();
        });
        loop.exec();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        if (!answered)
            ++failed;
        state.PauseTiming();
        // The user-interface thread takes the log lines between ticks.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["max_us"] = micros.back();
    state.counters["unanswered"] = static_cast<double>(failed);
}

void BM_StatusRoundTrip(benchmark::State& state) {
    statusRoundTrip(state, {});
}
BENCHMARK(BM_StatusRoundTrip)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Each reply in two writes 5 ms apart: the reader joins them.
void BM_StatusRoundTripSplitReply(benchmark::State& state) {
    statusRoundTrip(state, {QStringLiteral("--split")});
}
BENCHMARK(BM_StatusRoundTripSplitReply)->Iterations(500)->Unit(benchmark::kMicrosecond);

// Lets events through until done() holds or 20 s have passed.
template <typename Done> bool runUntil(Done done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

void reportMicros(benchmark::State& state, std::vector<double> micros) {
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["max_us"] = micros.back();
}

// Sixteen status polls handed over at once, as the link gets them from the poll and a sale; only
// the hand-over is timed, then the answers are let in.
void BM_HandOverSixteenRequests(benchmark::State& state) {
    BoardSimProcess sim({}, BoardSimProcess::FrameLog::Off);
    helvant::BoardLink link;
    if (sim.path().isEmpty() || !link.openLink(sim.path())) {
        state.SkipWithError("the board simulator did not start");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int bed = 1; bed <= 16; ++bed)
            link.request(*helvant::BoardCommand::statusPoll(bed), [](const std::optional<QString>&) {});
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        if (!runUntil([&] { return link.requestsInFlight() == 0; }))
            state.SkipWithError("the requests did not end");
        state.ResumeTiming();
    }
    reportMicros(state, std::move(micros));
}
BENCHMARK(BM_HandOverSixteenRequests)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The board search started over two silent ports before the board's: only the start is timed
// (it opens the first port), then the search is let run to its end.
void BM_DiscoveryStartOverSilentPorts(benchmark::State& state) {
    const QStringList silent{QStringLiteral("--silent")};
    BoardSimProcess first(silent, BoardSimProcess::FrameLog::Off);
    BoardSimProcess second(silent, BoardSimProcess::FrameLog::Off);
    BoardSimProcess board({}, BoardSimProcess::FrameLog::Off);
    if (first.path().isEmpty() || second.path().isEmpty() || board.path().isEmpty()) {
        state.SkipWithError("the board simulators did not start");
        return;
    }
    helvant::BoardLink link;
    helvant::BoardDiscovery discovery(link);
    std::vector<double> micros;
    long notFound = 0;
    for (auto _ : state) {
        std::optional<helvant::BoardDiscovery::Result> result;
        const auto start = std::chrono::steady_clock::now();
        discovery.run(first.path(), {second.path(), board.path()},
                      [&](const helvant::BoardDiscovery::Result& r) { result = r; });
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        if (!runUntil([&] { return result.has_value(); }))
            state.SkipWithError("the search did not end");
        else if (!result->found)
            ++notFound;
        state.ResumeTiming();
    }
    reportMicros(state, std::move(micros));
    state.counters["not_found"] = static_cast<double>(notFound);
}
BENCHMARK(BM_DiscoveryStartOverSilentPorts)->Iterations(30)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks(argc, argv);
}
