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
    m_timer->setInterval(m_settings.backupIntervalHours() * kMsPerHour);
    connect(m_timer, &QTimer::timeout, this, &BackupService::tick);
}

BackupService::~BackupService() {
    if (m_worker)
        m_worker->wait();
}

void BackupService::start() {
    backupInBackground();
    m_timer->start();
}

BackupRequest BackupService::request() const {
    BackupRequest r = BackupRequest::fromSettings(m_settings, m_clock.now());
    r.beforeVerify = m_beforeVerify;
    r.freeSpace = m_freeSpace;
    return r;
}

bool BackupService::backupInBackground() {
    if (m_worker)
        return false;
    auto outcome = std::make_shared<BackupOutcome>();
    m_workerOutcome = outcome;
    m_worker.reset(QThread::create([outcome, req = request()] { *outcome = BackupJob::run(req); }));
    // finished is emitted on the worker; the queued connection brings the outcome back here.
    connect(m_worker.get(), &QThread::finished, this, &BackupService::collectWorker, Qt::QueuedConnection);
    m_worker->start(QThread::LowPriority);
    return true;
}

void BackupService::collectWorker() {
    if (!m_worker)
        return;
    m_worker->wait();
    m_worker.reset();
    const BackupOutcome outcome = *m_workerOutcome;
    m_workerOutcome.reset();
    report(outcome);
}

void BackupService::waitForIdle() {
    if (m_worker)
        collectWorker();
}

BackupOutcome BackupService::backupAndWait() {
    waitForIdle();
    const BackupOutcome outcome = BackupJob::run(request());
    report(outcome);
    return outcome;
}

void BackupService::report(const BackupOutcome& outcome) {
    if (!outcome.swept.isEmpty())
        qCInfo(backupLog).noquote() << "half-written copies removed:" << outcome.swept;
    if (outcome.ok)
        qCInfo(backupLog).noquote() << "backup written:" << outcome.path << "removed:" << outcome.removed;
    else
        qCWarning(backupLog).noquote() << outcome.message << "removed:" << outcome.removed;
    emit finished(outcome);
}

} // namespace helvant
