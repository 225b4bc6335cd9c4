// The sales report started from the Reports screen, as the administrator starts it, beside the
// same report built as helvant-report builds it, on the reports' busy-salon database (see
// bench_reports; generated once into bench-reports beside the programs): over one year and over
// ten years. Each run states:
//  - screen_cpu_s: the CPU time the screen's thread spent from the click until the saved report
//    was announced (target for ten years: at most 0,5 s);
//  - delay_p99_ms, delay_max_ms: how long an event posted to the screen's thread every 5 ms
//    waited there before it ran, over the whole build (target: p99 below 16 ms);
//  - screen_s, command_line_s and ratio = screen_s / command_line_s (target: at most 1,2);
//  - progress_events: the progress notifications that reached the screen's thread;
//  - screen_peak_MB, command_line_peak_MB: the process's memory high-water mark during each.
// The time of an iteration is the screen's build.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "EventDelayProbe.h"
#include "ReportsDatabase.h"
#include "app/SchemaParts.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportError.h"
#include "reports/ReportTask.h"
#include "reports/ui/ReportsScreen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

using namespace helvant;

namespace {

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

template <typename T> T* child(QWidget& screen, const char* name) {
    T* w = screen.findChild<T*>(QString::fromLatin1(name));
    if (w == nullptr)
        qFatal("the Reports screen has no %s", name);
    return w;
}

void salesReport(benchmark::State& state, int days) {
    const QString databasePath = bench::reportsDatabasePath();
    QTemporaryDir home;
    Database db(databasePath, bench::clock()); // the program's own connection, open all along
    InstallSettings settings(home.path());
    settings.setReportsOpenAfterSave(false);
    AppContext ctx(db, bench::clock(), settings);
    bench::SilentPrompt prompt;
    ReportsScreen screen(ctx, prompt);
    screen.show();

    const QDate last = bench::clock().now().date();
    child<QRadioButton>(screen, "Kind0")->click();
    child<QRadioButton>(screen, "DateMode1")->click();
    child<QDateEdit>(screen, "DateTimePicker1")->setDate(last.addDays(-(days - 1)));
    child<QDateEdit>(screen, "DateTimePicker2")->setDate(last);
    const QString screenFile = QDir(home.path()).filePath(QStringLiteral("screen.xlsx"));
    child<QLineEdit>(screen, "Edit1")->setText(screenFile);
    ReportRequest commandLine = screen.request();
    commandLine.path = QDir(home.path()).filePath(QStringLiteral("command-line.xlsx"));

    int progressEvents = 0;
    auto* task = screen.findChild<ReportTask*>();
    if (task == nullptr)
        qFatal("the Reports screen has no report task");
    QObject::connect(task, &ReportTask::progress, &screen, [&progressEvents] { ++progressEvents; });

    double screenSeconds = 0, screenCpu = 0, p99 = 0, maxDelay = 0, commandLineSeconds = 0;
    double screenPeak = 0, commandLinePeak = 0;
    for (auto _ : state) {
        progressEvents = 0;
        bench::resetPeakMemory();
        bool saved = false;
        QEventLoop loop;
        QObject::connect(&screen, &ReportsScreen::reportSaved, &loop, [&] {
            saved = true;
            loop.quit();
        });
        QObject::connect(&screen, &ReportsScreen::reportFailed, &loop, &QEventLoop::quit);
        bench::EventDelayProbe probe(&screen);
        QElapsedTimer wall;
        const double cpuBefore = threadCpuSeconds();
        wall.start();
        child<QPushButton>(screen, "Button1")->click();
        loop.exec();
        screenSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        screenCpu = threadCpuSeconds() - cpuBefore;
        probe.stop();
        p99 = probe.percentileMs(0.99);
        maxDelay = probe.maxMs();
        screenPeak = bench::peakMemoryMb();
        if (!saved) {
            state.SkipWithError("the screen's build failed");
            break;
        }
        state.SetIterationTime(screenSeconds);

        bench::resetPeakMemory();
        wall.restart();
        try {
            Database connection(databasePath, bench::clock(), Database::Access::ReadOnly);
            buildReport(connection, commandLine, ReportProgress{});
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        commandLineSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        commandLinePeak = bench::peakMemoryMb();
        QFile::remove(screenFile);
        QFile::remove(commandLine.path);
    }
    state.counters["screen_cpu_s"] = screenCpu;
    state.counters["delay_p99_ms"] = p99;
    state.counters["delay_max_ms"] = maxDelay;
    state.counters["screen_s"] = screenSeconds;
    state.counters["command_line_s"] = commandLineSeconds;
    state.counters["ratio"] = commandLineSeconds > 0 ? screenSeconds / commandLineSeconds : 0;
    state.counters["progress_events"] = progressEvents;
    state.counters["screen_peak_MB"] = screenPeak;
    state.counters["command_line_peak_MB"] = commandLinePeak;
}

} // namespace

BENCHMARK_CAPTURE(salesReport, OneYear, 365)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(salesReport, TenYears, 3650)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
