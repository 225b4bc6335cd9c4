// The sales report on a busy salon's database (400 000 sales with 1 000 000 lines over ten
// years): one year (about 40 000 sales, 100 000 lines), five and ten years, built and saved as
// the Reports screen's worker does it, on its own read-only connection. Each run states the
// peak memory the process reached during it (the high-water mark is reset before the run).
#include "BenchSupport.h"
#include "LargeDatabase.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportError.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace helvant;

namespace {

QString databasePath() {
    const QString dir =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-reports"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("base1.db"));
    if (!QFileInfo::exists(path)) {
        Database db(path, bench::clock());
        fillLargeDatabase(db, LargeDatabaseSize{});
    }
    return path;
}

// The resident-set high-water mark, in MB; resettable on Linux through clear_refs.
void resetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMemoryMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

void salesReport(benchmark::State& state, int days) {
    const QString db = databasePath();
    QTemporaryDir out;
    ReportRequest request;
    request.kind = 0;
    request.last = bench::clock().today();
    request.first = request.last.addDays(-(days - 1));
    request.path = QDir(out.path()).filePath(QStringLiteral("Продажи.xlsx"));
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        Database connection(db, bench::clock(), Database::Access::ReadOnly);
        try {
            buildReport(connection, request, ReportProgress{});
        } catch (const ReportError& e) {
            state.SetLabel(e.what());
        }
        peak = std::max(peak, peakMemoryMb());
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = static_cast<double>(QFileInfo(request.path).size()) / (1024.0 * 1024.0);
    QFile::remove(request.path);
}

void BM_SalesReportOneYear(benchmark::State& state) {
    salesReport(state, 365);
}
// Ten years of this salon take about 1.8 million rows, more than a sheet holds: the build
// stops with a clear error before anything is saved. Measured to the refusal.
void BM_SalesReportTenYears(benchmark::State& state) {
    salesReport(state, 3650);
}
// The longest period that fits on one sheet here: five years, about 900 000 rows.
void BM_SalesReportFiveYears(benchmark::State& state) {
    salesReport(state, 1825);
}

} // namespace

BENCHMARK(BM_SalesReportOneYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SalesReportFiveYears)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SalesReportTenYears)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    databasePath(); // generated once, outside the timings
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
