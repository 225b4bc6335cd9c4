/*
 * Runs the automatic backups through BackupJob::run, one at a time. request() builds each
 * BackupRequest from the settings, the clock and the test hooks, and startWorker runs it on a
 * QThread, sharing the outcome and a cancel flag with the thread. collectWorker joins the thread,
 * passes the result to saved(), then logs it and emits it. It is reached through the queued
 * finished signal, or directly when a caller must wait. saved() keeps the change count taken just
 * before a good copy began, and the day of the last verified full check; prepareEnd and request()
 * read these back.
 */
#include "backup/BackupService.h"

#include "core/Clock.h"
#include "core/InstallSettings.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

namespace helvant {

namespace {

Q_LOGGING_CATEGORY(backupLog, "helvant.backup")

constexpr int kMsPerHour = 3600 * 1000;

} // namespace

BackupService::BackupService(const InstallSettings& settings, const Clock& clock, QObject* parent)
    : QObject(parent), m_settings(settings), m_clock(clock), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("BackupTimer"));
    // Hours to milliseconds: an interval of 6 gives 6 × 3,600,000 = 21,600,000 ms.
    m_timer->setInterval(m_settings.backupIntervalHours() * kMsPerHour);
    connect(m_timer, &QTimer::timeout, this, &BackupService::tick);
}

BackupService::~BackupService() {
    // The copy at the end finishes; its outcome goes to the log only.
    if (m_worker) {
        m_worker->wait();
        // Only log() runs here, not report(), so no finished signal is emitted while the object is
        // being destroyed.
        log(*m_workerOutcome);
    }
}

void BackupService::start() {
    backupInBackground();
    m_timer->start();
}

std::optional<qint64> BackupService::changes() const {
    // With no counter set, or a negative count, the result is empty; prepareEnd then counts the
    // database as changed.
    const qint64 n = m_changes ? m_changes() : -1;
    return n < 0 ? std::nullopt : std::optional<qint64>(n);
}

BackupRequest BackupService::request() {
    // m_fullCheckDay starts as a null QDate that never equals a real date, so the first backup
    // asks for the full check. saved() moves the day on only after a verified full check, so a
    // failed full check makes the next request full again.
    BackupRequest r = BackupRequest::fromSettings(m_settings, m_clock.now());
    r.beforeVerify = m_beforeVerify;
    r.freeSpace = m_freeSpace;
    // The first check of the day is the full one.
    if (m_fullCheckDay != r.now.date())
        r.check = OnlineCopy::Check::Full;
    // From the worker: the status bar hears of it on this object's thread.
    r.checking = [this] {
        QMetaObject::invokeMethod(this, &BackupService::checking, Qt::QueuedConnection);
    };
    return r;
}

bool BackupService::backupInBackground() {
    // A tick that comes while a copy runs is dropped, not queued.
    if (m_worker)
        return false;
    startWorker(request());
    return true;
}

void BackupService::saved(const BackupRequest& request, const BackupOutcome& outcome,
                          std::optional<qint64> changesBefore) {
    // A failed backup keeps the old count, so the changes it missed still count as unsaved at the
    // end.
    if (!outcome.ok)
        return;
    m_savedChanges = changesBefore;
    if (outcome.verified && request.check == OnlineCopy::Check::Full)
        m_fullCheckDay = request.now.date();
}

void BackupService::startWorker(BackupRequest request) {
    // Both the thread's closure and this object hold the outcome, so the worker's write lands in
    // memory that outlives either side.
    auto outcome = std::make_shared<BackupOutcome>();
    m_workerOutcome = outcome;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    request.cancelled = [cancel = m_cancel] {
        return cancel->load();
    };
    // Taken before the thread starts, so writes made during the copy count as changes after it.
    m_workerChanges = changes();
    m_workerRequest = request;
    m_worker.reset(QThread::create([outcome, req = std::move(request)] { *outcome = BackupJob::run(req); }));
    // finished is emitted on the worker; the queued connection brings the outcome back here.
    connect(m_worker.get(), &QThread::finished, this, &BackupService::collectWorker, Qt::QueuedConnection);
    m_worker->start(QThread::LowPriority);
}

void BackupService::collectWorker() {
    if (!m_worker)
        return;
    m_worker->wait();
    m_worker.reset();
    // Copied before the shared pointer is dropped; wait() above ensures the worker has finished
    // writing it.
    const BackupOutcome outcome = *m_workerOutcome;
    m_workerOutcome.reset();
    saved(m_workerRequest, outcome, m_workerChanges);
    report(outcome);
}

void BackupService::waitForIdle() {
    if (m_worker)
        collectWorker();
}

BackupOutcome BackupService::backupAndWait() {
    waitForIdle();
    // The count is taken before the request is built and the copy runs, as on the worker path.
    const std::optional<qint64> before = changes();
    const BackupRequest r = request();
    const BackupOutcome outcome = BackupJob::run(r);
    saved(r, outcome, before);
    report(outcome);
    return outcome;
}

void BackupService::prepareEnd() {
    // The timer stops first, so no tick can start a worker once the end has begun.
    m_timer->stop();
    if (m_worker) {
        m_cancel->store(true);
        collectWorker();
    }
    const std::optional<qint64> now = changes();
    // For example, a last good backup at 120 and a count of 120 now means no end copy; 125, an
    // unknown count, or no good backup yet means one.
    m_changedAtEnd = !now || !m_savedChanges || *now != *m_savedChanges;
    if (!m_changedAtEnd)
        qCInfo(backupLog) << "no backup at the end: nothing changed since the last one";
}

bool BackupService::backupAtEnd() {
    if (!m_changedAtEnd || m_worker)
        return false;
    // Built without request(), so the end copy has no checking callback, no verify hook and no
    // full-check choice.
    BackupRequest r = BackupRequest::fromSettings(m_settings, m_clock.now());
    r.freeSpace = m_freeSpace;
    r.unverified = true;
    startWorker(std::move(r));
    return true;
}

// Logs before emitting, so listeners get an outcome that is already in the log.
void BackupService::report(const BackupOutcome& outcome) {
    log(outcome);
    emit finished(outcome);
}

void BackupService::log(const BackupOutcome& outcome) {
    // Each list appears in the log only when it has entries.
    if (!outcome.swept.isEmpty())
        qCInfo(backupLog).noquote() << "half-written copies removed:" << outcome.swept;
    if (!outcome.checked.isEmpty())
        qCInfo(backupLog).noquote() << "unverified copies checked:" << outcome.checked;
    if (!outcome.rejected.isEmpty())
        qCWarning(backupLog).noquote()
            << "unverified copies failed their check, removed:" << outcome.rejected;
    if (outcome.ok)
        qCInfo(backupLog).noquote() << "backup written:" << outcome.path << "removed:" << outcome.removed;
    else
        qCWarning(backupLog).noquote() << outcome.message << "removed:" << outcome.removed;
}

} // namespace helvant
