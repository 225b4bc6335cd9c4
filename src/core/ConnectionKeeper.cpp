#include "core/ConnectionKeeper.h"

#include "core/Database.h"

#include <QSocketNotifier>

#include <algorithm>

namespace helvant {

ConnectionKeeper::ConnectionKeeper(Database& db, Backoff backoff, QObject* parent)
    : QObject(parent), m_db(db), m_backoff(backoff) {
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ConnectionKeeper::attempt);
    m_db.setConnectionLostListener([this] { lost(); });
    watchSocket();
}

ConnectionKeeper::~ConnectionKeeper() {
    m_db.setConnectionLostListener({});
}

std::chrono::milliseconds ConnectionKeeper::nextWait() const {
    return m_retry.isActive() ? m_wait : std::chrono::milliseconds(0);
}

void ConnectionKeeper::watchSocket() {
    m_socket.reset();
    const int socket = m_db.serverSocket();
    if (socket < 0)
        return;
    // The server writes nothing to an idle connection but the message that it ends it.
    m_socket = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(m_socket.get(), &QSocketNotifier::activated, this, [this] { m_db.checkConnection(); });
}

void ConnectionKeeper::lost() {
    // The socket is closed by now and its number may be given to another file.
    if (m_socket) {
        m_socket->setEnabled(false);
        m_socket.release()->deleteLater();
    }
    setStatus(m_db.connectionLostText());
    if (!m_retry.isActive()) {
        m_wait = m_backoff.first;
        m_retry.start(m_wait);
    }
}

void ConnectionKeeper::attempt() {
    if (!m_db.connectionLost())
        return;
    // A transaction of the lost session still unwinding: its end comes first.
    if (m_db.inTransaction()) {
        m_retry.start(m_wait);
        return;
    }
    try {
        m_db.reconnect();
    } catch (const DataError&) {
        m_wait = std::min(m_wait * 2, m_backoff.longest);
        m_retry.start(m_wait);
        return;
    }
    watchSocket();
    setStatus(QString());
    emit reconnected();
}

void ConnectionKeeper::setStatus(const QString& text) {
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged(text);
}

} // namespace helvant
