#include "board/BoardLink.h"

#include "board/BoardFrame.h"
#include "board/BoardPort.h"

#include <algorithm>

namespace helvant {

BoardLink::BoardLink(QObject* parent)
    : QObject(parent),
      m_port(new BoardPort(
          [this](quint64 id, const std::optional<QByteArray>& reply) {
              // On the link thread; the result goes to the requester's thread.
              QMetaObject::invokeMethod(
                  this, [this, id, reply] { deliverResult(id, reply); }, Qt::QueuedConnection);
          },
          [this](const QString& line) { appendLog(line); })) {
    m_thread.setObjectName(QStringLiteral("board link"));
    m_port->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_port, &QObject::deleteLater);
    m_thread.start();
}

BoardLink::~BoardLink() {
    // Whoever made the requests still owed may be gone already: nobody is called now.
    m_handlers.clear();
    closeLink();
    m_thread.quit();
    m_thread.wait();
}

bool BoardLink::openLink(const QString& portName) {
    closeLink();
    bool opened = false;
    QMetaObject::invokeMethod(
        m_port, [this, &opened, portName] { opened = m_port->open(portName); }, Qt::BlockingQueuedConnection);
    m_open = opened;
    m_portName = opened ? portName : QString();
    if (opened)
        m_lastPortName = portName;
    return opened;
}

bool BoardLink::reopenLink() {
    if (m_lastPortName.isEmpty())
        return false;
    endRequests();
    // The port closes and opens on the link thread, which may be busy: this thread does not wait
    // for it. Requests made meanwhile go out on the port opened afresh (or nowhere, when it
    // does not open, and end without an answer).
    QMetaObject::invokeMethod(
        m_port, [port = m_port, portName = m_lastPortName] { port->open(portName); }, Qt::QueuedConnection);
    m_open = true;
    m_portName = m_lastPortName;
    return true;
}

void BoardLink::closeLink() {
    if (m_open) {
        QMetaObject::invokeMethod(
            m_port, [this] { m_port->close(); }, Qt::BlockingQueuedConnection);
        m_open = false;
        m_portName.clear();
    }
    endRequests();
}

void BoardLink::endRequests() {
    // Whatever the link thread does with them, their callers hear now, in the order the requests
    // were made: a result still on its way (or one the link thread never sends) is not waited
    // for, and a result that arrives later finds nobody waiting.
    QList<quint64> ids = m_handlers.keys();
    std::sort(ids.begin(), ids.end());
    for (const quint64 id : ids) {
        const AnswerHandler done = m_handlers.take(id);
        if (done)
            done(std::nullopt);
    }
}

bool BoardLink::request(const QString& command, AnswerHandler done) {
    const QByteArray frame = BoardFrame::frame(command);
    if (frame.isEmpty())
        return false;
    const quint64 id = ++m_lastRequest;
    m_handlers.insert(id, std::move(done));
    // Queued calls on the link thread run one at a time in the order they were posted, so the
    // requests go out in the order they were made.
    QMetaObject::invokeMethod(
        m_port, [port = m_port, id, frame] { port->request(id, frame); }, Qt::QueuedConnection);
    return true;
}

void BoardLink::deliverResult(quint64 id, const std::optional<QByteArray>& reply) {
    const AnswerHandler done = m_handlers.take(id);
    std::optional<QString> answer;
    if (reply) {
        m_rawReply = *reply;
        m_boardAnswer = BoardFrame::answerOfReply(*reply);
        answer = m_boardAnswer;
    }
    if (done)
        done(answer);
}

QStringList BoardLink::log() const {
    std::lock_guard lock(m_logMutex);
    return m_log;
}

void BoardLink::appendLog(const QString& line) {
    // From either thread. Lines are kept and delivered in the order they were written; they
    // collect here and go out together at the user-interface thread's next turn.
    std::lock_guard lock(m_logMutex);
    m_log.append(line);
    if (m_log.size() > maxLogLines)
        m_log.removeFirst();
    m_undelivered.append(line);
    if (m_undelivered.size() > maxLogLines)
        m_undelivered.removeFirst();
    if (!m_deliveryPosted) {
        m_deliveryPosted = true;
        QMetaObject::invokeMethod(this, &BoardLink::flushLog, Qt::QueuedConnection);
    }
}

void BoardLink::flushLog() {
    QStringList lines;
    {
        std::lock_guard lock(m_logMutex);
        lines.swap(m_undelivered);
        m_deliveryPosted = false;
    }
    for (const QString& line : lines)
        emit logLine(line);
}

} // namespace helvant
