#include "board/BoardPort.h"

namespace helvant {

namespace {

constexpr qint32 baudRate = 76800;
// The board's driver queues are 2000 bytes each way; replies are read as they come, so this
// only bounds what piles up while the reader is busy.
constexpr qint64 inputQueueSize = 2000;
// A frame that has not left within this time is given up.
constexpr int writeTimeoutMs = 1000;

} // namespace

BoardPort::BoardPort(ReplyHandler onReply, LogHandler log)
    : m_port(new QSerialPort(this)), m_onReply(std::move(onReply)), m_log(std::move(log)) {
    connect(m_port, &QSerialPort::readyRead, this, &BoardPort::readReply);
    connect(m_port, &QSerialPort::errorOccurred, this, &BoardPort::onError);
}

bool BoardPort::open(const QString& portName) {
    close();
    m_log(QStringLiteral("открытие порта ") + portName);

    m_port->setPortName(portName);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_log(QStringLiteral("порт не открыт"));
        return false;
    }
    m_log(QStringLiteral("порт открыт"));

    // QSerialPort reads the line settings while opening; an error left from that is the
    // failure to read them.
    if (m_port->error() != QSerialPort::NoError) {
        close();
        m_log(QStringLiteral("DCB не считано"));
        return false;
    }
    m_log(QStringLiteral("DCB считано"));

    const bool lineSet = m_port->setBaudRate(baudRate) && m_port->setDataBits(QSerialPort::Data8) &&
                         m_port->setParity(QSerialPort::NoParity) &&
                         m_port->setStopBits(QSerialPort::OneStop);
    if (!lineSet) {
        close();
        m_log(QStringLiteral("DCB не установлено"));
        return false;
    }
    m_log(QStringLiteral("DCB установлено"));

    // Reads take whatever has arrived when the port signals it, and the write time-out is the
    // bounded wait in write(): QSerialPort needs no driver time-outs for either.
    m_log(QStringLiteral("тайм-ауты установлены"));

    m_port->setReadBufferSize(inputQueueSize);
    m_log(QStringLiteral("Порт открыт успешно"));

    m_port->clear(QSerialPort::Input);
    m_assembler.clear();
    m_linkOpen = true;
    return true;
}

void BoardPort::close() {
    m_linkOpen = false;
    if (m_port->isOpen())
        m_port->close();
    m_assembler.clear();
}

void BoardPort::write(const QByteArray& frame) {
    if (!m_linkOpen)
        return;
    const bool written = m_port->isOpen() && m_port->write(frame) == frame.size() &&
                         m_port->waitForBytesWritten(writeTimeoutMs);
    if (written) {
        m_log(QStringLiteral("Передача прошла успешно"));
        return;
    }
    // Drop what is left of the failed frame so the next one starts on a clean line.
    if (m_port->isOpen())
        m_port->clear(QSerialPort::Output);
    m_log(QStringLiteral("Ошибка передачи"));
}

void BoardPort::readReply() {
    if (const auto reply = m_assembler.feed(m_port->readAll()))
        m_onReply(*reply);
}

void BoardPort::onError(QSerialPort::SerialPortError error) {
    // The device went away (a USB adapter pulled out): the port is useless from here on. The
    // link stays "open" so that every later frame reports its failed transmission.
    if (error == QSerialPort::ResourceError && m_port->isOpen())
        m_port->close();
}

} // namespace helvant
