#include "core/SerialLine.h"

#include <QSerialPort>

namespace helvant {

namespace {

// The driver's input queue; the devices' data are read as they come, so this only bounds what
// piles up while the reader is busy.
constexpr qint64 inputQueueSize = 2000;

} // namespace

std::optional<QString> openSerialLine(QSerialPort& port, const QString& portName, const SerialLog& log) {
    port.setPortName(portName);
    if (!port.open(QIODevice::ReadWrite))
        return QStringLiteral("порт не открыт");
    log(QStringLiteral("порт открыт"));

    // QSerialPort reads the line settings while opening; an error left from that is the
    // failure to read them.
    if (port.error() != QSerialPort::NoError)
        return QStringLiteral("DCB не считано");
    log(QStringLiteral("DCB считано"));
    return std::nullopt;
}

std::optional<QString> setSerialLine(QSerialPort& port, int baudRate, const SerialLog& log) {
    const bool lineSet = baudRate > 0 && port.setBaudRate(baudRate) && port.setDataBits(QSerialPort::Data8) &&
                         port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop);
    if (!lineSet)
        return QStringLiteral("DCB не установлено");
    log(QStringLiteral("DCB установлено"));

    // Reads take whatever has arrived when the port signals it, and a write's time-out is the
    // bounded wait of its caller: QSerialPort needs no driver time-outs for either.
    log(QStringLiteral("тайм-ауты установлены"));

    port.setReadBufferSize(inputQueueSize);
    log(QStringLiteral("Порт открыт успешно"));
    port.clear(QSerialPort::Input);
    return std::nullopt;
}

} // namespace helvant
