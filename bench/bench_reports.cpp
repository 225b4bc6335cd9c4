// The reports on a busy salon's database (400 000 sales with 1 000 000 lines, 30 000 passes,
// 50 000 clients, 2 000 goods in 40 groups, 30 administrators, 11 000 logins and 110 000 goods
// movements, all over ten years), built and saved as the Reports screen's worker does it, on its
// own read-only connection: the sales report over one year (about 40 000 sales, 100 000 lines),
// five and ten years; the bed work over one and ten years; the active passes; the burnt passes,
// the administrators' work and the goods movements of ten years; the client, goods and
// administrator lists whole. Each run states the peak memory the process reached during it (the
// high-water mark is reset before the run).
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReportsDatabase.h"
#include "app/SchemaParts.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportError.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace helvant;

namespace {

// Builds the report of kind over the days up to the benchmarks' day (0: a kind without dates).
void report(benchmark::State& state, int kind, int days) {
    const QString db = bench::reportsDatabasePath();
    QTemporaryDir out;
    ReportRequest request;
    request.kind = kind;
    request.last = bench::clock().today();
    request.first = request.last.addDays(-(std::max(days, 1) - 1));
    request.path = QDir(out.path()).filePath(QStringLiteral("report.xlsx"));
    double peak = 0;
    for (auto _ : state) {
        bench::resetPeakMemory();
        Database connection(db, bench::clock(), Database::Access::ReadOnly);
        try {
            buildReport(connection, request, ReportProgress{});
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        peak = std::max(peak, bench::peakMemoryMb());
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = static_cast<double>(QFileInfo(request.path).size()) / (1024.0 * 1024.0);
    QFile::remove(request.path);
}

} // namespace

// Ten years of this salon take about 1.8 million sales report rows, more than a sheet holds: the
// report goes on over a second sheet. Five years, about 900 000 rows, is the longest period that
// fits on one sheet here.
BENCHMARK_CAPTURE(report, SalesReportOneYear, 0, 365)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(report, SalesReportFiveYears, 0, 1825)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(report, SalesReportTenYears, 0, 3650)->Unit(benchmark::kMillisecond)->Iterations(1);
// The bed work report reads the 1 000 000 lines of the period's days (400 000 of them tanning)
// and one row per day; targets: one year under 2 s, ten years under 10 s.
BENCHMARK_CAPTURE(report, BedWorkReportOneYear, 1, 365)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(report, BedWorkReportTenYears, 1, 3650)->Unit(benchmark::kMillisecond)->Iterations(1);
// The passes: 30 000 sold over ten years, the active ones listed from the whole table, the burnt
// ones day by day over ten years; each under 10 s.
BENCHMARK_CAPTURE(report, ActivePassesReport, 2, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(report, BurntPassesReportTenYears, 3, 3650)->Unit(benchmark::kMillisecond)->Iterations(3);
// The day logs of ten years (11 000 logins, 110 000 goods movements) and the three lists whole
// (50 000 clients, 2 000 goods, 30 administrators); each under 10 s.
BENCHMARK_CAPTURE(report, ClientList, 4, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(report, GoodsList, 5, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(report, AdminWorkTenYears, 6, 3650)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(report, AdministratorList, 7, 0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(report, StockMovesTenYears, 8, 3650)->Unit(benchmark::kMillisecond)->Iterations(3);

// The database is generated once, before the first run's timing starts.
int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks(argc, argv);
}
