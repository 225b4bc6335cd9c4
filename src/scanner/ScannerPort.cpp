#include "scanner/ScannerPort.h"

#include <QTimer>

namespace helvant {

namespace {

// The driver's input queue; codes are read as they come, so this only bounds what piles up
// while the link thread is busy.
constexpr qint64 inputQueueSize = 2000;

} // namespace

ScannerPort::ScannerPort(CodeHandler onCode, LogHandler log)
    : m_port(new QSerialPort(this)), m_pause(new QTimer(this)), m_onCode(std::move(onCode)),
      m_log(std::move(log)) {
    m_pause->setSingleShot(true);
    m_pause->setInterval(CodeFramer::pauseMs);
    connect(m_pause, &QTimer::timeout, this, &ScannerPort::pauseEnded);
    connect(m_port, &QSerialPort::readyRead, this, &ScannerPort::read);
    connect(m_port, &QSerialPort::errorOccurred, this, &ScannerPort::onError);
}

bool ScannerPort::open(const QString& portName, const QString& speed, bool heldByBoard) {
    close();
    m_log(QStringLiteral("открытие порта ") + portName);
    if (heldByBoard) {
        m_log(QStringLiteral("порт занят платой управления"));
        m_log(QStringLiteral("порт не открыт"));
        return false;
    }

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

    bool whole = false;
    const int baud = speed.trimmed().toInt(&whole);
    if (!whole) {
        close();
        m_log(QStringLiteral("скорость \"%1\" не целое число").arg(speed));
        return false;
    }
    const bool lineSet = baud > 0 && m_port->setBaudRate(baud) && m_port->setDataBits(QSerialPort::Data8) &&
                         m_port->setParity(QSerialPort::NoParity) &&
                         m_port->setStopBits(QSerialPort::OneStop);
    if (!lineSet) {
        close();
        m_log(QStringLiteral("DCB не установлено"));
        return false;
    }
    m_log(QStringLiteral("DCB установлено"));

    // Reads take whatever has arrived when the port signals it; QSerialPort needs no driver
    // time-outs for that, and nothing is ever written.
    m_log(QStringLiteral("тайм-ауты установлены"));

    m_port->setReadBufferSize(inputQueueSize);
    m_log(QStringLiteral("Порт открыт успешно"));
    m_port->clear(QSerialPort::Input);
    m_framer.clear();
    return true;
}

void ScannerPort::close() {
    m_pause->stop();
    m_framer.clear();
    if (m_port->isOpen())
        m_port->close();
}

void ScannerPort::read() {
    for (const QString& code : m_framer.feed(m_port->readAll()))
        m_onCode(code);
    if (m_framer.hasPending())
        m_pause->start();
    else
        m_pause->stop();
}

void ScannerPort::pauseEnded() {
    const QString code = m_framer.pause();
    if (!code.isEmpty())
        m_onCode(code);
}

void ScannerPort::onError(QSerialPort::SerialPortError error) {
    // The device went away (a USB adapter pulled out); other read errors are ignored and the
    // next read goes on.
    if (error == QSerialPort::ResourceError && m_port->isOpen())
        close();
}

} // namespace helvant
