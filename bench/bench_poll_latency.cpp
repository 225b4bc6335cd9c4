// How long the user-interface thread takes to get to an event while the bed poll runs: a helper
// thread posts a zero-time event to it every 10 ms, and the delay from posting to running is
// recorded.
// The whole program runs (main window, bed column, link log) against the board simulator, with
// a board that answers, one that answers 60 ms late, and one that has gone silent. The target:
// no event waits 20 ms, whichever the board.

#include "BenchMain.h"
#include "app/Program.h"
#include "app/SchemaParts.h"
#include "board/BoardLink.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/InstallSettings.h"
#include "core/ui/MainWindow.h"

#include "support/BoardSimProcess.h"
#include "support/EventLatency.h"
#include "support/FakePrompt.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kRunMs = 5000;

double percentile(const std::vector<double>& sorted, double p) {
    const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[index];
}

void pollLatency(benchmark::State& state, const QStringList& simOptions) {
    BoardSimProcess sim(simOptions, BoardSimProcess::FrameLog::Off);
    QTemporaryDir dir;
    helvant::InstallSettings settings(dir.path());
    helvant::ManualClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    FakePrompt prompt;
    auto program = helvant::Program::start(settings, clock, prompt);
    if (sim.path().isEmpty() || !program) {
        state.SkipWithError("the board simulator or the program did not start");
        return;
    }
    // The board is taken as found on the simulator's port; only the poll runs.
    helvant::MainWindow& window = program->mainWindow();
    window.timer(helvant::MainWindow::Timer::BoardSearch)->stop();
    window.timer(helvant::MainWindow::Timer::Initialisation)->stop();
    if (!program->boardLink().openLink(sim.path())) {
        state.SkipWithError("the simulator's port did not open");
        return;
    }
    program->context().boardPresent = true;
    program->context().discoveryDone = true;
    window.timer(helvant::MainWindow::Timer::BedPoll)->start();

    std::vector<double> delays;
    for (auto _ : state) {
        const auto run = postedEventDelays(kRunMs);
        delays.insert(delays.end(), run.begin(), run.end());
    }
    window.timer(helvant::MainWindow::Timer::BedPoll)->stop();
    std::sort(delays.begin(), delays.end());
    state.counters["events"] = static_cast<double>(delays.size());
    state.counters["p50_ms"] = percentile(delays, 0.5);
    state.counters["p99_ms"] = percentile(delays, 0.99);
    state.counters["max_ms"] = delays.back();
}

void BM_PollLatencyBoardAnswers(benchmark::State& state) {
    pollLatency(state, {});
}
BENCHMARK(BM_PollLatencyBoardAnswers)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PollLatencyBoardAnswers60msLate(benchmark::State& state) {
    pollLatency(state, {QStringLiteral("--delay-ms"), QStringLiteral("60")});
}
BENCHMARK(BM_PollLatencyBoardAnswers60msLate)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PollLatencyBoardSilent(benchmark::State& state) {
    pollLatency(state, {QStringLiteral("--silent")});
}
BENCHMARK(BM_PollLatencyBoardSilent)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
