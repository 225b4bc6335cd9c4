#pragma once

#include "core/DatabaseLocation.h"
#include "reports/ProgressThrottle.h"
#include "reports/ReportBuilder.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace helvant {

class Clock;
class Database;

// One report built on a worker thread, on its own read-only connection to the database, so the
// program's thread stays free (the beds keep being polled). Progress, the end and errors arrive
// as queued signals on the thread that started the task; progress at most a few times a second,
// so however long the report, the thread that shows it has next to nothing to do.
class ReportTask : public QObject {
    Q_OBJECT
public:
    ReportTask(DatabaseLocation database, const Clock& clock, QObject* parent = nullptr);
    ~ReportTask() override;

    // Starts a build; false (and nothing started) while one is running. The request is checked
    // on the worker: a refused one ends with failed().
    bool start(const ReportRequest& request);
    // Runs other read-only work the same way (the overview's figures): job gets the worker's
    // own connection; the end is finished() with an empty path, or failed() or cancelled().
    // Whatever job leaves for the caller is complete when finished() is heard.
    using Job = std::function<void(Database& db, const ReportProgress& progress)>;
    bool startJob(Job job);
    bool isRunning() const;
    // Asks the running build to stop; it ends with cancelled() and leaves no file.
    void cancel();
    // Waits for the worker to end (after cancel(), a short wait); its end signal may then still
    // be queued.
    void wait();
    // The clock the progress is throttled by, in milliseconds (a monotonic one unless replaced);
    // taken by the next start().
    void setProgressTime(ProgressThrottle::Milliseconds now) { m_progressTime = std::move(now); }

signals:
    void progress(int percent);
    void finished(const QString& path);
    void failed(const QString& text);
    void cancelled();

private:
    bool run(Job job, const QString& path);

    DatabaseLocation m_database;
    const Clock& m_clock;
    ProgressThrottle::Milliseconds m_progressTime;
    std::atomic<bool> m_cancel{false};
    QThread* m_thread = nullptr;
    bool m_busy = false; // from start() until the end is heard on this thread
};

} // namespace helvant
