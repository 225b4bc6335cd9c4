#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <mutex>
#include <optional>

namespace helvant {

class BoardPort;

// The serial link to the control board. The port lives on a link thread of its own, which
// writes the frames, collects the replies and runs each request: the frame, a wait of two
// periods of 40 ms with a resend after each, and its result. The caller is never held up: it
// hands a request over and gets the answer (or nothing, when none came) later, on its own
// thread, in the order the requests were made.
// Every opening step and every written frame adds a line to the link log.
class BoardLink : public QObject {
    Q_OBJECT
public:
    using AnswerHandler = std::function<void(const std::optional<QString>& answer)>;

    // The log keeps this many of its latest lines; the link writes one per frame all day long.
    static constexpr int maxLogLines = 1000;

    explicit BoardLink(QObject* parent = nullptr);
    ~BoardLink() override;

    // Closes the link if it is open, then opens portName (a device path or a name that
    // QSerialPortInfo lists), sets 76 800 baud 8N1 and starts reading. Each step logs its line;
    // a failing step leaves the link closed. Replies still owed by an earlier port do not count
    // for this one. Opening takes no longer than the port's driver does.
    bool openLink(const QString& portName);
    // Stops reading and writing and closes the port; harmless when nothing is open. Requests
    // not finished end without an answer before this returns, whatever the link thread was
    // doing with them.
    void closeLink();
    // Starts the link afresh on the port it last opened: the requests not finished end without
    // an answer at once, and the port is closed and opened again on the link thread without
    // this thread waiting for it. False, and nothing done, when no port was ever open.
    bool reopenLink();
    bool isOpen() const { return m_open; }
    QString portName() const { return m_portName; }

    // Hands the request for command to the link thread and returns at once; done runs later on
    // this object's thread with the board's answer, or nothing when no reply came after the
    // resends. Refused (false, done never runs, nothing sent) when the command is not 17
    // printable ASCII characters. On a closed link the frames go nowhere.
    bool request(const QString& command, AnswerHandler done);
    // Requests handed over whose result has not been delivered yet.
    int requestsInFlight() const { return static_cast<int>(m_handlers.size()); }

    // The answer and the whole reply (CR included) of the last request that was answered.
    QString boardAnswer() const { return m_boardAnswer; }
    QByteArray rawReply() const { return m_rawReply; }

    // The latest lines of the link log, oldest first.
    QStringList log() const;
    // Delivers the lines still on their way at once, so that whatever listens to logLine has
    // everything written so far.
    void flushLog();

signals:
    // One line of the link log, delivered on the thread this object lives in (the
    // user-interface thread), in the order the lines were written.
    void logLine(const QString& line);

private:
    void appendLog(const QString& line);
    // Every request whose result has not come yet ends now without an answer.
    void endRequests();
    void deliverResult(quint64 id, const std::optional<QByteArray>& reply);

    QThread m_thread;
    BoardPort* m_port;
    bool m_open = false;
    QString m_portName;
    QString m_lastPortName;

    quint64 m_lastRequest = 0;
    QHash<quint64, AnswerHandler> m_handlers;
    QByteArray m_rawReply;
    QString m_boardAnswer;

    mutable std::mutex m_logMutex;
    QStringList m_log;
    QStringList m_undelivered;
    bool m_deliveryPosted = false;
};

} // namespace helvant
