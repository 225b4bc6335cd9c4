/*
 * Opens and configures a serial port on the link thread and turns what the scanner sends into
 * codes for the code handler, with every step's text going to the log handler. Each read passes
 * all buffered bytes to the CodeFramer, and complete codes are handed on at once. A remainder
 * without an end is timed by a single-shot timer of CodeFramer::pauseMs that restarts on every
 * read; when it runs out, the framer yields the remainder as a code. Closing stops that timer and
 * clears the framer, so no partial code carries over into the next opening.
 */
#include "scanner/ScannerPort.h"

#include "core/SerialLine.h"

#include <QTimer>

namespace helvant {

ScannerPort::ScannerPort(CodeHandler onCode, LogHandler log)
    : m_port(new QSerialPort(this)), m_pause(new QTimer(this)), m_onCode(std::move(onCode)),
      m_log(std::move(log)) {
    // Single-shot, so the pause is counted from the last read only; read restarts it each time.
    m_pause->setSingleShot(true);
    m_pause->setInterval(CodeFramer::pauseMs);
    connect(m_pause, &QTimer::timeout, this, &ScannerPort::pauseEnded);
    connect(m_port, &QSerialPort::readyRead, this, &ScannerPort::read);
    connect(m_port, &QSerialPort::errorOccurred, this, &ScannerPort::onError);
}

bool ScannerPort::open(const QString& portName, const QString& speed, bool heldByBoard) {
    // Starts from a stopped timer and an empty framer, even when the same port is opened again.
    close();
    m_log(QStringLiteral("открытие порта ") + portName);
    // Refused before the port is touched, with two log lines and false.
    if (heldByBoard) {
        m_log(QStringLiteral("порт занят платой управления"));
        m_log(QStringLiteral("порт не открыт"));
        return false;
    }

    // Every failing step closes the port again before logging its own text, so a failure never
    // leaves the port open.
    const auto fail = [this](const QString& text) {
        close();
        m_log(text);
        return false;
    };
    // The returned optional holds the failing step's text; empty means the port opened.
    if (const auto failed = openSerialLine(*m_port, portName, m_log))
        return fail(*failed);
    bool whole = false;
    // " 9600 " is trimmed to 9600; "96k" leaves whole false, and the port, already open by now, is
    // closed again.
    const int baud = speed.trimmed().toInt(&whole);
    if (!whole)
        return fail(QStringLiteral("скорость \"%1\" не целое число").arg(speed));
    if (const auto failed = setSerialLine(*m_port, baud, m_log))
        return fail(*failed);
    m_framer.clear();
    return true;
}

void ScannerPort::close() {
    m_pause->stop();
    m_framer.clear();
    if (m_port->isOpen())
        m_port->close();
}

// Decides the timer from what the framer still holds: pending bytes restart the pause, none stop
// it so an old pause cannot fire.
void ScannerPort::read() {
    for (const QString& code : m_framer.feed(m_port->readAll()))
        m_onCode(code);
    if (m_framer.hasPending())
        m_pause->start();
    else
        m_pause->stop();
}

void ScannerPort::pauseEnded() {
    // An empty result means there was nothing pending to hand on.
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
