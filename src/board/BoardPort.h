#pragma once

#include "board/ReplyAssembler.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>

namespace helvant {

// The side of the board link that lives on the link thread and owns the serial port: it opens
// and sets up the port, writes frames one at a time in the order they were handed over (the
// writer) and joins what the board sends into replies (the reader). BoardLink is its only user.
class BoardPort : public QObject {
    Q_OBJECT
public:
    using ReplyHandler = std::function<void(const QByteArray& reply)>;
    using LogHandler = std::function<void(const QString& line)>;

    // Both handlers are called on the link thread.
    BoardPort(ReplyHandler onReply, LogHandler log);

    // The opening steps, each with its log line; a failing step closes the port again.
    bool open(const QString& portName);
    void close();
    // Writes one frame and waits for the write to complete. A frame for a closed link goes
    // nowhere.
    void write(const QByteArray& frame);

private:
    void readReply();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort* m_port;
    ReplyHandler m_onReply;
    LogHandler m_log;
    ReplyAssembler m_assembler;
    bool m_linkOpen = false;
};

} // namespace helvant
