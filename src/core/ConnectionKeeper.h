#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace helvant {

class Database;

// The waits between attempts to reach the server again: the first, doubled after each failure up
// to the longest.
struct ConnectionBackoff {
    std::chrono::milliseconds first{1000};
    std::chrono::milliseconds longest{30000};
};

// Keeps the program's connection to a database server: notices at once when the server ends it
// (a restart, a backend ended by its administrator), then connects again by itself, waiting
// longer after each failed attempt. Statements meanwhile are refused by the database with a text
// naming the server. Nothing to do for a file.
class ConnectionKeeper : public QObject {
    Q_OBJECT
public:
    using Backoff = ConnectionBackoff;

    explicit ConnectionKeeper(Database& db, Backoff backoff = {}, QObject* parent = nullptr);
    ~ConnectionKeeper() override;

    void setBackoff(Backoff backoff) { m_backoff = backoff; }

    // Empty while connected; else what the status bar says: that the server can't be reached
    // (naming it).
    QString statusText() const { return m_status; }
    // The wait before the next attempt (0 while connected).
    std::chrono::milliseconds nextWait() const;

signals:
    void statusChanged(const QString& text);
    // Connected again: every cursor reads its table afresh; screens read theirs again.
    void reconnected();

private:
    void lost();
    void attempt();
    void watchSocket();
    void setStatus(const QString& text);

    Database& m_db;
    Backoff m_backoff;
    std::chrono::milliseconds m_wait{0};
    QTimer m_retry;
    std::unique_ptr<QSocketNotifier> m_socket;
    QString m_status;
};

} // namespace helvant
