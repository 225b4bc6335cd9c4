#include "board/BoardPort.h"

#include "board/BoardFrame.h"
#include "core/SerialLine.h"

#include <QTimer>

#include <algorithm>

namespace helvant {

namespace {

constexpr qint32 baudRate = 76800;

} // namespace

BoardPort::BoardPort(ResultHandler onResult, LogHandler log)
    : m_port(new QSerialPort(this)), m_period(new QTimer(this)), m_onResult(std::move(onResult)),
      m_log(std::move(log)) {
    m_clock.start();
    m_period->setSingleShot(true);
    m_period->setTimerType(Qt::PreciseTimer);
    m_period->setInterval(waitPeriodMs);
    connect(m_period, &QTimer::timeout, this, &BoardPort::periodOver);
    connect(m_port, &QSerialPort::readyRead, this, &BoardPort::readReply);
    connect(m_port, &QSerialPort::errorOccurred, this, &BoardPort::onError);
}

bool BoardPort::open(const QString& portName) {
    close();
    m_log(QStringLiteral("открытие порта ") + portName);

    auto failed = openSerialLine(*m_port, portName, m_log);
    if (!failed)
        failed = setSerialLine(*m_port, baudRate, m_log);
    if (failed) {
        close();
        m_log(*failed);
        return false;
    }
    m_linkOpen = true;
    return true;
}

void BoardPort::close() {
    m_linkOpen = false;
    if (m_port->isOpen())
        m_port->close();
    m_reader.clear();
    // What was asked of this port gets no answer from it.
    std::deque<Request> dropped;
    dropped.swap(m_queue);
    if (m_current)
        finish(std::nullopt);
    for (const Request& r : dropped)
        m_onResult(r.id, std::nullopt);
}

void BoardPort::request(quint64 id, const QByteArray& frame) {
    m_queue.push_back({id, frame, 0});
    if (!m_current)
        startNext();
}

void BoardPort::startNext() {
    if (m_current || m_queue.empty())
        return;
    m_current = m_queue.front();
    m_queue.pop_front();
    send();
}

void BoardPort::send() {
    const quint64 id = m_current->id;
    ++m_current->sends;
    m_reader.sent(id, m_clock.elapsed());
    const bool last = m_current->sends > waitPeriods;
    // The period runs from the hand-over of the frame, as the write takes its own time.
    if (!last)
        m_period->start();
    write(m_current->frame);
    // The last frame is not waited for; a reply to it is dropped as owed. (A port that failed
    // while writing has ended the request already.)
    if (last && m_current && m_current->id == id)
        finish(std::nullopt);
}

void BoardPort::periodOver() {
    if (m_current)
        send();
}

void BoardPort::finish(const std::optional<QByteArray>& reply) {
    m_period->stop();
    const quint64 id = m_current->id;
    m_current.reset();
    m_onResult(id, reply);
    startNext();
}

void BoardPort::write(const QByteArray& frame) {
    if (!m_linkOpen)
        return;
    // The frame goes to the driver at once, and nothing here waits on the port: a wait reads the
    // port behind the event loop's back, and the loop, finding nothing where it was told of a
    // reply, takes the line for gone and stops reading it for good.
    const bool written = m_port->isOpen() && m_port->write(frame) == frame.size() && m_port->flush() &&
                         m_port->bytesToWrite() == 0;
    if (written) {
        m_log(QStringLiteral("Передача прошла успешно"));
        return;
    }
    // A line that takes not even one short frame is stuck: drop what is left of the frame so the
    // next one starts on a clean line.
    if (m_port->isOpen())
        m_port->clear(QSerialPort::Output);
    m_log(QStringLiteral("Ошибка передачи"));
}

void BoardPort::readReply() {
    // A reply owed to a request that is over (answered, or given up) is dropped; only the reply
    // owed to the current request answers it, on its own text.
    for (const ReplyReader::Reply& reply : m_reader.read(m_port->readAll(), m_clock.elapsed())) {
        if (m_current && reply.request == m_current->id)
            finish(reply.text);
    }
}

void BoardPort::onError(QSerialPort::SerialPortError error) {
    // The device went away (a USB adapter pulled out): the port is useless from here on. The
    // link stays "open" so that every later frame reports its failed transmission.
    if (error == QSerialPort::ResourceError && m_port->isOpen())
        m_port->close();
}

} // namespace helvant
