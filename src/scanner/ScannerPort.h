#pragma once

#include "scanner/CodeFramer.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>

class QTimer;

namespace helvant {

// The side of the scanner link that lives on the link thread and owns the serial port: it opens
// and sets up the port and cuts what the scanner sends into codes. Nothing is ever written to
// the scanner. ScannerLink is its only user.
class ScannerPort : public QObject {
    Q_OBJECT
public:
    using CodeHandler = std::function<void(const QString& code)>;
    using LogHandler = std::function<void(const QString& line)>;

    // Both handlers are called on the link thread.
    ScannerPort(CodeHandler onCode, LogHandler log);

    // The opening steps, each with its log line; a failing step closes the port again. A port
    // that the board link holds is refused without touching it.
    bool open(const QString& portName, const QString& speed, bool heldByBoard);
    void close();

private:
    void read();
    void pauseEnded();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort* m_port;
    QTimer* m_pause;
    CodeHandler m_onCode;
    LogHandler m_log;
    CodeFramer m_framer;
};

} // namespace helvant
