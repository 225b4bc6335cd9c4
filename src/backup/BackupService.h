#pragma once

#include "backup/BackupJob.h"

#include <QDate>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class QTimer;

namespace helvant {

class Clock;
class InstallSettings;

// Takes the automatic backups: one at start, one every backup/interval_hours while the program
// runs, one at the end. The copy runs on a worker thread with its own connection, so the screens
// never wait for it; its outcome comes back to this object's thread. A failure is reported and
// logged, and the next attempt goes on as planned.
// Each copy gets the quick check, the first of each day the full one. The end never waits for a
// backup: one still running is stopped, and the copy at the end, taken only when the database
// changed since the last backup, is not checked (the next backup checks it) and runs on the worker
// while the window goes; this object's destruction waits for it.
class BackupService : public QObject {
    Q_OBJECT
public:
    BackupService(const InstallSettings& settings, const Clock& clock, QObject* parent = nullptr);
    ~BackupService() override;

    // The backup at start, then the timer.
    void start();
    // Starts a backup on the worker unless one is running; false when one was.
    bool backupInBackground();
    // Waits for a running backup, then takes one on this thread.
    BackupOutcome backupAndWait();
    // The program is ending: a running backup stops (it leaves no work file), and whether the
    // database changed since the last backup is noted, before the program's own end records.
    void prepareEnd();
    // The copy at the end, when prepareEnd found a change: started on the worker; false when none.
    bool backupAtEnd();
    // Rows the program's connection has written since it opened (-1: not known, so every end
    // takes its copy); a backup whose copy began at the same count holds them all.
    void setChangeCounter(std::function<qint64()> counter) { m_changes = std::move(counter); }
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
    // A backup's check has begun.
    void checking();

private:
    BackupRequest request();
    void startWorker(BackupRequest request);
    void report(const BackupOutcome& outcome);
    static void log(const BackupOutcome& outcome);
    void saved(const BackupRequest& request, const BackupOutcome& outcome,
               std::optional<qint64> changesBefore);
    void collectWorker();
    std::optional<qint64> changes() const;

    const InstallSettings& m_settings;
    const Clock& m_clock;
    QTimer* m_timer = nullptr;
    std::unique_ptr<QThread> m_worker;
    std::shared_ptr<BackupOutcome> m_workerOutcome;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::function<qint64()> m_changes;
    // The change count at the start of the running backup's copy, and of the last good one's.
    std::optional<qint64> m_workerChanges;
    BackupRequest m_workerRequest;
    std::optional<qint64> m_savedChanges;
    bool m_changedAtEnd = true;
    QDate m_fullCheckDay; // the day the last full check was made
    std::function<void(const QString&)> m_beforeVerify;
    std::function<qint64(const QString&)> m_freeSpace;
};

} // namespace helvant
