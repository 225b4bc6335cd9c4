// Backups of a busy salon's database (about 180 MB: 50 000 clients, 400 000 sales, 1 000 000 sale
// lines, ten years of journal). The database is generated once next to the benchmark and reused.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "LargeDatabase.h"
#include "app/SchemaParts.h"

#include "backup/BackupJob.h"
#include "backup/BackupService.h"
#include "backup/OnlineCopy.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/SaleTables.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <memory>

using namespace helvant;

namespace {

double ms(qint64 ns) {
    return static_cast<double>(ns) / 1e6;
}

// One whole backup on the calling thread: the consistent copy, its integrity check, the rename
// and rotation.
void BM_BackupLargeDatabase(benchmark::State& state) {
    bench::largeDatabase();
    QTemporaryDir folder;
    BackupRequest request;
    request.databasePath = bench::largeDatabasePath();
    request.folder = folder.path();
    request.retention = {1, 0, 0};
    for (auto _ : state) {
        bench::clock().advanceSeconds(1);
        request.now = bench::clock().now();
        const BackupOutcome outcome = BackupJob::run(request);
        if (!outcome.ok)
            state.SkipWithError(outcome.message.toUtf8().constData());
    }
    state.counters["MB"] =
        static_cast<double>(QFileInfo(bench::largeDatabasePath()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BackupLargeDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Its two parts apart: the consistent copy, and the integrity check of the copy.
void BM_CopyOnly(benchmark::State& state) {
    bench::largeDatabase();
    QTemporaryDir folder;
    const QString target = QDir(folder.path()).filePath(QStringLiteral("copy.db"));
    for (auto _ : state)
        if (const QString e = OnlineCopy::copy(bench::largeDatabasePath(), target); !e.isEmpty())
            state.SkipWithError(e.toUtf8().constData());
}
BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_IntegrityCheckOnly(benchmark::State& state) {
    bench::largeDatabase();
    QTemporaryDir folder;
    const QString target = QDir(folder.path()).filePath(QStringLiteral("copy.db"));
    OnlineCopy::copy(bench::largeDatabasePath(), target);
    for (auto _ : state)
        if (const QString e = OnlineCopy::verify(target); !e.isEmpty())
            state.SkipWithError(e.toUtf8().constData());
}
BENCHMARK(BM_IntegrityCheckOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same backup as the program takes it, on the worker, while the user-interface thread goes on
// and posts a sale line every 20 ms through its own connection (synchronous=FULL, so each is a
// flush of the disk). ui_blocked_ms is the time that thread spent in the backup's code per backup
// (starting it, and taking its outcome when it comes back), as wall time and as the thread's CPU
// time; write_max_ms is its slowest write meanwhile, write_max_idle_ms the slowest without a backup.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void postLine(Database& db) {
    db.exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\", \"%3\") VALUES (?, ?)")
                .arg(SaleTables::lines, SaleTables::number, SaleTables::date),
            {QStringLiteral("bench"), QStringLiteral("16.12.2026")});
}

void BM_BackupInBackground(benchmark::State& state) {
    Database& db = bench::largeDatabase();
    QTemporaryDir dataDir;
    InstallSettings settings(dataDir.path());
    settings.setDatabasePath(bench::largeDatabasePath());
    BackupService service(settings, bench::clock());
    bool ok = true;
    QObject::connect(&service, &BackupService::finished, [&](const BackupOutcome& o) { ok = ok && o.ok; });
    double idleWriteMax = 0;
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer t;
        t.start();
        postLine(db);
        idleWriteMax = std::max(idleWriteMax, ms(t.nsecsElapsed()));
        QThread::msleep(20);
    }
    double blocked = 0;
    double blockedCpu = 0;
    double writeMax = 0;
    int writes = 0;
    for (auto _ : state) {
        bench::clock().advanceSeconds(1);
        QElapsedTimer t;
        t.start();
        double cpu = threadCpuMs();
        service.backupInBackground();
        blocked += ms(t.nsecsElapsed());
        blockedCpu += threadCpuMs() - cpu;
        QElapsedTimer sinceWrite;
        sinceWrite.start();
        while (service.isRunning()) {
            t.restart();
            cpu = threadCpuMs();
            QCoreApplication::processEvents();
            if (!service.isRunning()) { // the outcome came back in this call
                blocked += ms(t.nsecsElapsed());
                blockedCpu += threadCpuMs() - cpu;
                break;
            }
            if (sinceWrite.elapsed() >= 20) {
                t.restart();
                postLine(db);
                writeMax = std::max(writeMax, ms(t.nsecsElapsed()));
                ++writes;
                sinceWrite.restart();
            }
            QThread::msleep(1);
        }
    }
    db.exec(QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = 'bench'")
                .arg(SaleTables::lines, SaleTables::number));
    if (!ok)
        state.SkipWithError("a background backup failed");
    const auto n = static_cast<double>(state.iterations());
    state.counters["ui_blocked_ms"] = blocked / n;
    state.counters["ui_blocked_cpu_ms"] = blockedCpu / n;
    state.counters["write_max_ms"] = writeMax;
    state.counters["write_max_idle_ms"] = idleWriteMax;
    state.counters["writes"] = writes;
}
BENCHMARK(BM_BackupInBackground)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks(argc, argv);
}
