// The overview on the reports' busy-salon database (see bench_reports; generated once into
// bench-reports beside the programs): ten years of sales.
//  - compute/OneYear, compute/TenYears: the figures of the last year (target at most 300 ms) and
//    of the last ten years (target at most 2 s), each with the period before it, as
//    helvant-report and the screen's worker compute them on a read-only connection;
//  - draw/OneYear: the charts of one year's figures made and painted at the screen's size
//    (target at most 100 ms);
//  - screen/OneYear: the screen computing this year as the administrator opens it; states
//    delay_max_ms, the longest an event posted to the screen's thread every 5 ms waited there
//    while the worker computed (target: never more than 16 ms), delay_p99_ms over the whole run
//    including the drawing, and draw_ms, from the computation's end until the charts were up.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "EventDelayProbe.h"
#include "ReportsDatabase.h"
#include "app/SchemaParts.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "reports/OverviewFigures.h"
#include "reports/ReportError.h"
#include "reports/ReportTask.h"
#include "reports/ui/OverviewCharts.h"
#include "reports/ui/OverviewScreen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>

using namespace helvant;

namespace {

OverviewPeriod lastDays(int days) {
    const Date today = bench::clock().today();
    return OverviewPeriod::range(today.addDays(-(days - 1)), today);
}

void compute(benchmark::State& state, int days) {
    Database db(bench::reportsDatabasePath(), bench::clock(), Database::Access::ReadOnly);
    const OverviewPeriod period = lastDays(days);
    for (auto _ : state) {
        const OverviewFigures f = computeOverview(db, period, bench::clock().today(), kMaxBeds, {});
        benchmark::DoNotOptimize(f.total);
        state.counters["sale_lines"] = f.saleLines;
    }
}

void draw(benchmark::State& state, int days) {
    Database db(bench::reportsDatabasePath(), bench::clock(), Database::Access::ReadOnly);
    const OverviewFigures f = computeOverview(db, lastDays(days), bench::clock().today(), kMaxBeds, {});
    QImage image(980, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (const OverviewSection& s : overviewSections(f)) {
            QPainter painter(&image);
            if (s.busyGrid)
                paintBusyHours(painter, QRectF(0, 0, 980, 300), f);
            for (const auto& make : s.charts) {
                QChartView view(make());
                view.resize(980 / static_cast<int>(s.charts.size()), 300);
                view.render(&painter);
            }
        }
    }
}

void screen(benchmark::State& state, int days) {
    const QString path = bench::reportsDatabasePath();
    QTemporaryDir home;
    Database db(path, bench::clock());
    InstallSettings settings(home.path());
    AppContext ctx(db, bench::clock(), settings);
    ctx.bedCount = kMaxBeds;
    bench::SilentPrompt prompt;
    OverviewScreen overview(ctx, prompt);
    auto* task = overview.findChild<ReportTask*>();
    if (task == nullptr)
        qFatal("the overview has no task");
    (void)days; // the screen's own preset: this year
    double maxDelay = 0, p99 = 0, drawMs = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer wall;
        bool ok = false;
        bench::EventDelayProbe probe(&overview);
        std::atomic<qint64> computedNs{0};
        // Runs on the worker as it ends: from here on the screen's thread draws the charts.
        const auto computed = QObject::connect(
            task, &ReportTask::finished, task, [&] { computedNs = probe.nowNs(); }, Qt::DirectConnection);
        QObject::connect(&overview, &OverviewScreen::overviewShown, &loop, [&] {
            ok = true;
            loop.quit();
        });
        QObject::connect(&overview, &OverviewScreen::overviewFailed, &loop, &QEventLoop::quit);
        wall.start();
        overview.show();
        if (!overview.computing())
            overview.refresh();
        loop.exec();
        const qint64 shownNs = probe.nowNs();
        QObject::disconnect(computed);
        probe.stop();
        if (!ok) {
            state.SkipWithError("the overview failed");
            break;
        }
        state.SetIterationTime(static_cast<double>(wall.nsecsElapsed()) / 1e9);
        maxDelay = probe.maxMsPostedBefore(computedNs);
        p99 = probe.percentileMs(0.99);
        drawMs = static_cast<double>(shownNs - computedNs) / 1e6;
        overview.hide();
    }
    state.counters["delay_max_ms"] = maxDelay;
    state.counters["delay_p99_ms"] = p99;
    state.counters["draw_ms"] = drawMs;
}

} // namespace

BENCHMARK_CAPTURE(compute, OneYear, 365)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(compute, TenYears, 3650)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(draw, OneYear, 365)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(screen, OneYear, 365)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks<QApplication>(argc, argv);
}
