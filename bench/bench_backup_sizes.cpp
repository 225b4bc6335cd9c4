// Backups and the program's end on salons of several sizes: 8 sales and 20 sale lines a client,
// ten years of journal, as helvant-dbgen writes them. HELVANT_BENCH_CLIENTS lists the sizes
// (default "5000,50000"; 500000 makes a 1.8 GB file that takes the better part of an hour to
// generate). Each database is generated once, as c<clients>.db in HELVANT_BENCH_DB_DIR (default:
// beside the benchmark), and reused.
//
// For each size: the copy alone, each of the two checks alone, a whole backup as the program
// takes it (the copy and its quick check, the rename, rotation), and the program's end as far as
// the backups hold it up: with nothing changed since the last backup, with a change (the copy then
// runs while the window goes: copy_done_ms is when it is written), and while a backup with the
// day's full check is running (it is stopped).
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

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace helvant;

namespace {

QString databaseFor(int clients) {
    const QString dir = qEnvironmentVariableIsEmpty("HELVANT_BENCH_DB_DIR")
                            ? bench::beside(QString())
                            : qEnvironmentVariable("HELVANT_BENCH_DB_DIR");
    const QString path = QDir(dir).filePath(QStringLiteral("c%1.db").arg(clients));
    if (!QFileInfo::exists(path)) {
        LargeDatabaseSize size;
        size.clients = clients;
        size.sales = clients * 8;
        size.saleLines = clients * 20;
        Database db(path, bench::clock());
        fillLargeDatabase(db, size);
    }
    return path;
}

double megabytes(const QString& path) {
    return static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

void BM_Copy(benchmark::State& state, int clients) {
    const QString db = databaseFor(clients);
    QTemporaryDir folder;
    const QString target = QDir(folder.path()).filePath(QStringLiteral("copy.db"));
    for (auto _ : state)
        if (const QString e = OnlineCopy::copy(db, target); !e.isEmpty())
            state.SkipWithError(e.toUtf8().constData());
    state.counters["MB"] = megabytes(db);
}

void BM_Check(benchmark::State& state, int clients, OnlineCopy::Check check) {
    const QString db = databaseFor(clients);
    QTemporaryDir folder;
    const QString target = QDir(folder.path()).filePath(QStringLiteral("copy.db"));
    OnlineCopy::copy(db, target);
    for (auto _ : state)
        if (const QString e = OnlineCopy::verify(target, check); !e.isEmpty())
            state.SkipWithError(e.toUtf8().constData());
}

// A whole backup on the calling thread, as the periodic job takes it after the day's first.
void BM_Backup(benchmark::State& state, int clients) {
    BackupRequest request;
    request.databasePath = databaseFor(clients);
    QTemporaryDir folder;
    request.folder = folder.path();
    request.retention = {1, 0, 0};
    for (auto _ : state) {
        bench::clock().advanceSeconds(1);
        request.now = bench::clock().now();
        if (const BackupOutcome outcome = BackupJob::run(request); !outcome.ok)
            state.SkipWithError(outcome.message.toUtf8().constData());
    }
    state.counters["MB"] = megabytes(request.databasePath);
}

enum class AtEnd { NothingChanged, Changed, BackupRunning };

// The backups' part of the program's end: end_ms is what the window waits for (the two end steps),
// copy_done_ms when the copy taken at the end is written (the program's process ends then).
void BM_End(benchmark::State& state, int clients, AtEnd at) {
    const QString db = databaseFor(clients);
    QTemporaryDir dataDir;
    InstallSettings settings(dataDir.path());
    settings.setDatabasePath(db);
    double endMs = 0;
    double copyDoneMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qint64 changes = 0;
        auto service = std::make_unique<BackupService>(settings, bench::clock());
        service->setChangeCounter([&] { return changes; });
        bench::clock().advanceSeconds(1);
        if (at != AtEnd::BackupRunning) {
            // The day's backups are taken: the end finds its last one.
            service->backupAndWait();
            if (at == AtEnd::Changed)
                ++changes;
        } else {
            service->backupInBackground();
            QThread::msleep(500);
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        service->prepareEnd();
        service->backupAtEnd();
        endMs += static_cast<double>(t.nsecsElapsed()) / 1e6;
        service.reset(); // waits for the copy, as the program's end does
        copyDoneMs += static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["end_ms"] = endMs / n;
    state.counters["copy_done_ms"] = copyDoneMs / n;
}

void registerSizes() {
    QString list = qEnvironmentVariable("HELVANT_BENCH_CLIENTS");
    if (list.isEmpty())
        list = QStringLiteral("5000,50000");
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int clients = item.trimmed().toInt();
        if (clients <= 0)
            continue;
        const auto name = [&](const char* what) {
            return std::string(what) + "/" + std::to_string(clients);
        };
        const auto add = [](const std::string& n, auto&& run) {
            benchmark::RegisterBenchmark(n.c_str(), run)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(2)
                ->UseRealTime();
        };
        add(name("Copy"), [clients](benchmark::State& s) { BM_Copy(s, clients); });
        add(name("QuickCheck"),
            [clients](benchmark::State& s) { BM_Check(s, clients, OnlineCopy::Check::Quick); });
        add(name("FullCheck"),
            [clients](benchmark::State& s) { BM_Check(s, clients, OnlineCopy::Check::Full); });
        add(name("Backup"), [clients](benchmark::State& s) { BM_Backup(s, clients); });
        add(name("EndNothingChanged"),
            [clients](benchmark::State& s) { BM_End(s, clients, AtEnd::NothingChanged); });
        add(name("EndChanged"), [clients](benchmark::State& s) { BM_End(s, clients, AtEnd::Changed); });
        add(name("EndWhileBackupRuns"),
            [clients](benchmark::State& s) { BM_End(s, clients, AtEnd::BackupRunning); });
    }
}

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    registerSizes();
    return bench::runBenchmarks(argc, argv);
}
