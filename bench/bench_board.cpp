// Round trip of one status poll through the board link to the board simulator on a
// pseudo-terminal: frame out, reply assembled, answer handed back to the requesting thread. The
// poll tick makes one of these every 100 ms, so the median and the 99th percentile are what
// matter.

#include "BenchMain.h"
#include "app/SchemaParts.h"
#include "board/BoardCommand.h"
#include "board/BoardLink.h"

#include "support/BoardSimProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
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

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks(argc, argv);
}
