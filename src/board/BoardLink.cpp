#include "board/BoardLink.h"

#include "board/BoardFrame.h"
#include "board/BoardPort.h"

#include <chrono>

namespace helvant {

BoardLink::BoardLink(QObject* parent)
    : QObject(parent), m_port(new BoardPort([this](const QByteArray& reply) { handOver(reply); },
                                            [this](const QString& line) { appendLog(line); })) {
    m_thread.setObjectName(QStringLiteral("board link"));
    m_port->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_port, &QObject::deleteLater);
    m_thread.start();
}

BoardLink::~BoardLink() {
    closeLink();
    m_thread.quit();
    m_thread.wait();
}

bool BoardLink::openLink(const QString& portName) {
    closeLink();
    {
        std::lock_guard lock(m_answerMutex);
        m_awaitingAnswer = true;
    }
    bool opened = false;
    QMetaObject::invokeMethod(
        m_port, [this, &opened, portName] { opened = m_port->open(portName); }, Qt::BlockingQueuedConnection);
    m_open = opened;
    m_portName = opened ? portName : QString();
    return opened;
}

void BoardLink::closeLink() {
    if (!m_open)
        return;
    // Frames handed over before this call are still written: the close queues behind them.
    QMetaObject::invokeMethod(
        m_port, [this] { m_port->close(); }, Qt::BlockingQueuedConnection);
    m_open = false;
    m_portName.clear();
}

bool BoardLink::sendFrame() {
    const QByteArray frame = BoardFrame::frame(m_currentCommand);
    if (frame.isEmpty())
        return false;
    // Queued calls on the link thread run one at a time in the order they were posted, so
    // every frame is written once and in order.
    QMetaObject::invokeMethod(
        m_port, [port = m_port, frame] { port->write(frame); }, Qt::QueuedConnection);
    return true;
}

bool BoardLink::waitAnswer() {
    using namespace std::chrono;
    constexpr auto period = milliseconds(checksPerPeriod * checkIntervalMs);
    std::unique_lock lock(m_answerMutex);
    bool answered = false;
    for (int i = 0; i < waitPeriods; ++i) {
        // The reader wakes us as soon as a reply is complete; the period only bounds the wait.
        if (m_answerArrived.wait_until(lock, steady_clock::now() + period,
                                       [this] { return !m_awaitingAnswer; })) {
            answered = true;
            break;
        }
        lock.unlock();
        sendFrame();
        lock.lock();
    }
    m_awaitingAnswer = true;
    return answered;
}

QString BoardLink::boardAnswer() const {
    std::lock_guard lock(m_answerMutex);
    return m_boardAnswer;
}

QByteArray BoardLink::rawReply() const {
    std::lock_guard lock(m_answerMutex);
    return m_rawReply;
}

bool BoardLink::awaitingAnswer() const {
    std::lock_guard lock(m_answerMutex);
    return m_awaitingAnswer;
}

void BoardLink::setAwaitingAnswer(bool awaiting) {
    {
        std::lock_guard lock(m_answerMutex);
        m_awaitingAnswer = awaiting;
    }
    m_answerArrived.notify_all();
}

QStringList BoardLink::log() const {
    std::lock_guard lock(m_logMutex);
    return m_log;
}

void BoardLink::handOver(const QByteArray& reply) {
    // On the link thread. The answer is in place before the flag drops, and both change
    // under the lock the waiter checks them with.
    {
        std::lock_guard lock(m_answerMutex);
        m_rawReply = reply;
        m_boardAnswer = BoardFrame::answerOfReply(reply);
        m_awaitingAnswer = false;
    }
    m_answerArrived.notify_all();
}

void BoardLink::appendLog(const QString& line) {
    // From either thread. Lines are kept and delivered in the order they were written; while
    // the user-interface thread is busy (a wait, the discovery) they collect here and go out
    // together at its next turn.
    std::lock_guard lock(m_logMutex);
    m_log.append(line);
    if (m_log.size() > maxLogLines)
        m_log.removeFirst();
    m_undelivered.append(line);
    if (m_undelivered.size() > maxLogLines)
        m_undelivered.removeFirst();
    if (!m_deliveryPosted) {
        m_deliveryPosted = true;
        QMetaObject::invokeMethod(this, &BoardLink::deliverLog, Qt::QueuedConnection);
    }
}

void BoardLink::deliverLog() {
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
