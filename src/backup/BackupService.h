#pragma once

#include "backup/BackupJob.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;
class QTimer;

namespace helvant {

class Clock;
class InstallSettings;

// Takes the automatic backups: one at start, one every backup/interval_hours while the program
// runs, one at the end. The copy runs on a worker thread with its own connection, so the screens
// never wait for it; its outcome comes back to this object's thread. A failure is reported and
// logged, and the next attempt goes on as planned.
class BackupService : public QObject {
    Q_OBJECT
public:
    BackupService(const InstallSettings& settings, const Clock& clock, QObject* parent = nullptr);
    ~BackupService() override;

    // The backup at start, then the timer.
    void start();
    // Starts a backup on the worker unless one is running; false when one was.
    bool backupInBackground();
    // Waits for a running backup, then takes one on this thread (the program is ending).
    BackupOutcome backupAndWait();
    bool isRunning() const { return m_worker != nullptr; }
    // Blocks until the running backup, if any, is done and reported.
    void waitForIdle();

    QTimer* timer() const { return m_timer; }
    // One timer tick: a backup in the background.
    void tick() { backupInBackground(); }

    // Tests damage the copy through this before it is checked.
    void setBeforeVerify(std::function<void(const QString&)> hook) { m_beforeVerify = std::move(hook); }
    // Tests simulate a full disk through this.
    void setFreeSpace(std::function<qint64(const QString&)> query) { m_freeSpace = std::move(query); }

signals:
    // Every outcome, on this object's thread, after it is logged (the status bar listens).
    void finished(const helvant::BackupOutcome& outcome);

private:
    BackupRequest request() const;
    void report(const BackupOutcome& outcome);
    void collectWorker();

    const InstallSettings& m_settings;
    const Clock& m_clock;
    QTimer* m_timer = nullptr;
    std::unique_ptr<QThread> m_worker;
    std::shared_ptr<BackupOutcome> m_workerOutcome;
    std::function<void(const QString&)> m_beforeVerify;
    std::function<qint64(const QString&)> m_freeSpace;
};

} // namespace helvant
