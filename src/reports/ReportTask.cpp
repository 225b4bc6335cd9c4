#include "reports/ReportTask.h"

#include "core/Database.h"
#include "reports/ReportError.h"

#include <QThread>

#include <optional>

namespace helvant {

ReportTask::ReportTask(DatabaseLocation database, const Clock& clock, QObject* parent)
    : QObject(parent), m_database(std::move(database)), m_clock(clock) {
    // Connected first, so whoever hears the end finds the task free for the next build.
    auto done = [this] {
        m_busy = false;
    };
    connect(this, &ReportTask::finished, this, done);
    connect(this, &ReportTask::failed, this, done);
    connect(this, &ReportTask::cancelled, this, done);
}

ReportTask::~ReportTask() {
    cancel();
    wait();
}

bool ReportTask::isRunning() const {
    return m_busy;
}

bool ReportTask::start(const ReportRequest& request) {
    return run(
        [request](Database& db, const ReportProgress& progress) { buildReport(db, request, progress); },
        request.path);
}

bool ReportTask::startJob(Job job) {
    return run(std::move(job), QString());
}

bool ReportTask::run(Job job, const QString& path) {
    if (isRunning())
        return false;
    wait();
    m_cancel = false;
    m_busy = true;
    m_thread = QThread::create([this, job = std::move(job), path, now = m_progressTime] {
        // Signals emitted here reach the task's own thread queued. A builder may report a new
        // percentage for every day or row it writes; only a few a second are passed on.
        ProgressThrottle throttle(now);
        try {
            Database db(m_database, m_clock, Database::Access::ReadOnly);
            ReportProgress progress;
            progress.percent = [this, &throttle](int p) {
                if (throttle.pass(p))
                    emit this->progress(p);
            };
            progress.cancelled = [this] {
                return m_cancel.load();
            };
            // On a server the whole report reads in one transaction, so every figure comes from the
            // same moment however the stations write meanwhile. A file's reader sees one moment
            // per statement and keeps no snapshot open for long.
            std::optional<Transaction> snapshot;
            if (db.location().isServer())
                snapshot.emplace(db);
            job(db, progress);
            snapshot.reset();
            emit finished(path);
        } catch (const ReportCancelled&) {
            emit cancelled();
        } catch (const std::exception& e) {
            emit failed(QString::fromStdString(e.what()));
        }
    });
    m_thread->start();
    return true;
}

void ReportTask::cancel() {
    m_cancel = true;
}

void ReportTask::wait() {
    if (m_thread == nullptr)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // The end signal may still be queued; the build is over all the same.
    m_busy = false;
}

} // namespace helvant
