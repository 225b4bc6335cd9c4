#pragma once

#include "board/ReplyReader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

class QTimer;

namespace helvant {

// The side of the board link that lives on the link thread and owns the serial port: it opens
// and sets up the port, writes frames one at a time (the writer), joins what the board sends
// into replies (the reader) and runs the requests: a frame, a wait for its reply, the resends
// when none comes, and the result. BoardLink is its only user.
class BoardPort : public QObject {
    Q_OBJECT
public:
    // A wait period; after each of the two the frame is sent again, so a request is sent at
    // most three times, and the result of an unanswered one is known with its third frame.
    static constexpr int waitPeriodMs = 40;
    static constexpr int waitPeriods = 2;

    // The reply taken as the request's answer, or nothing after the last send.
    using ResultHandler = std::function<void(quint64 request, const std::optional<QByteArray>& reply)>;
    using LogHandler = std::function<void(const QString& line)>;

    // Both handlers are called on the link thread.
    BoardPort(ResultHandler onResult, LogHandler log);

    // The opening steps, each with its log line; a failing step closes the port again. Replies
    // owed by the frames sent on an earlier port no longer count.
    bool open(const QString& portName);
    // Closes the port; the requests not finished end without an answer.
    void close();
    // Queues a request for frame; requests run one after another in the order queued.
    void request(quint64 id, const QByteArray& frame);

private:
    struct Request {
        quint64 id = 0;
        QByteArray frame;
        int sends = 0;
    };

    void startNext();
    void send();
    void periodOver();
    void finish(const std::optional<QByteArray>& reply);
    // Hands one frame to the driver, without waiting on the port. A frame for a closed link goes
    // nowhere.
    void write(const QByteArray& frame);
    void readReply();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort* m_port;
    QTimer* m_period;
    QElapsedTimer m_clock;
    ResultHandler m_onResult;
    LogHandler m_log;
    ReplyReader m_reader;
    std::optional<Request> m_current;
    std::deque<Request> m_queue;
    bool m_linkOpen = false;
};

} // namespace helvant
