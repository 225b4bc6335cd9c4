// The whole program started on the client lists of 5 000, 50 000 and 500 000 clients (those of
// ClientLists.h), with the board simulator on its port: the time from launching the executable
// to the first frame the board receives, and the program's memory once it has settled idle
// (its first backup made and checked, no processor time spent for a second).
//
// Memory is given three ways: the resident size, and its two parts, the program's own memory
// (anonymous pages: the heap, the caches, the stacks) and the mapped files (the libraries and the
// pages of the database file read through its memory map, which the system shares with its file
// cache and takes back when memory is short).
#include "BenchMain.h"
#include "ClientLists.h"

#include "app/SchemaParts.h"
#include "core/InstallSettings.h"

#include "support/BoardSimProcess.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace helvant;

namespace {

// A field of /proc/PID/status in megabytes, or -1.
double statusMegabytes(qint64 pid, const char* field) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// The processor time the process has used, in clock ticks.
qint64 processorTicks(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The fields after the command's name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// Waits until the process has used no processor time for a second; false when it never settles.
bool waitUntilIdle(qint64 pid, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    qint64 before = processorTicks(pid);
    while (timer.elapsed() < timeoutMs) {
        QThread::msleep(1000);
        const qint64 now = processorTicks(pid);
        if (now < 0)
            return false;
        if (now == before)
            return true;
        before = now;
    }
    return false;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const DatabaseLocation location = bench::clientListLocation(size);
    bench::clientList(size); // generated when missing
    double resident = 0;
    double own = 0;
    double files = 0;
    for (auto _ : state) {
        BoardSimProcess board({}, BoardSimProcess::FrameLog::On);
        QTemporaryDir home;
        if (!board.isReady() || !home.isValid()) {
            state.SkipWithError("no board simulator or no temporary folder");
            return;
        }
        {
            InstallSettings settings(home.path());
            if (location.isServer())
                settings.setDatabaseServer(location.host, location.port, location.name, location.user);
            else
                settings.setDatabasePath(location.path);
            settings.setBoardPort(board.path());
        }
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HELVANT_HOME"), home.path());
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);

        QElapsedTimer timer;
        timer.start();
        program.start(QStringLiteral(HELVANT_EXECUTABLE), {});
        if (!program.waitForStarted(10000)) {
            state.SkipWithError("the program did not start");
            return;
        }
        while (board.loggedFrames().isEmpty() && timer.elapsed() < 120000 &&
               program.state() == QProcess::Running)
            QThread::usleep(200);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (board.loggedFrames().isEmpty()) {
            state.SkipWithError("the board received no frame");
            return;
        }
        state.SetIterationTime(seconds);

        if (!waitUntilIdle(program.processId(), 300000)) {
            state.SkipWithError("the program did not settle idle");
            return;
        }
        resident = statusMegabytes(program.processId(), "VmRSS");
        own = statusMegabytes(program.processId(), "RssAnon");
        files = statusMegabytes(program.processId(), "RssFile");
        program.terminate();
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    state.counters["rss_MB"] = resident;
    state.counters["own_MB"] = own;
    state.counters["files_MB"] = files;
}

BENCHMARK(BM_StartToFirstFrame)
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks(argc, argv);
}
