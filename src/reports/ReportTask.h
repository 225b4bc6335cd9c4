#pragma once

#include "core/DatabaseLocation.h"
#include "reports/ReportBuilder.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace helvant {

class Clock;

// One report built on a worker thread, on its own read-only connection to the database, so the
// program's thread stays free (the beds keep being polled). Progress, the end and errors arrive
// as queued signals on the thread that started the task.
class ReportTask : public QObject {
    Q_OBJECT
public:
    ReportTask(DatabaseLocation database, const Clock& clock, QObject* parent = nullptr);
    ~ReportTask() override;

    // Starts a build; false (and nothing started) while one is running. The request is checked
    // on the worker: a refused one ends with failed().
    bool start(const ReportRequest& request);
    bool isRunning() const;
    // Asks the running build to stop; it ends with cancelled() and leaves no file.
    void cancel();
    // Waits for the worker to end (after cancel(), a short wait); its end signal may then still
    // be queued.
    void wait();

signals:
    void progress(int percent);
    void finished(const QString& path);
    void failed(const QString& text);
    void cancelled();

private:
    DatabaseLocation m_database;
    const Clock& m_clock;
    std::atomic<bool> m_cancel{false};
    QThread* m_thread = nullptr;
    bool m_busy = false; // from start() until the end is heard on this thread
};

} // namespace helvant
