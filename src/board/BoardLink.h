#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace helvant {

class BoardPort;

// The serial link to the control board. The port lives on a link thread of its own, which
// writes the frames and collects the replies; the user-interface thread sends a request and
// then blocks for the bounded wait only. A request goes:
//   setCurrentCommand(c); sendFrame(); if (waitAnswer()) use boardAnswer();
// Every opening step and every written frame adds a line to the link log.
class BoardLink : public QObject {
    Q_OBJECT
public:
    // The log keeps this many of its latest lines; the link writes one per frame all day long.
    static constexpr int maxLogLines = 1000;
    // A wait period is 20 checks 2 ms apart; after each full period the frame is sent again.
    static constexpr int checksPerPeriod = 20;
    static constexpr int checkIntervalMs = 2;
    static constexpr int waitPeriods = 2;

    explicit BoardLink(QObject* parent = nullptr);
    ~BoardLink() override;

    // Closes the link if it is open, then opens portName (a device path or a name that
    // QSerialPortInfo lists), sets 76 800 baud 8N1 and starts reading. Each step logs its line;
    // a failing step leaves the link closed. Starts a new port with no reply awaited as
    // received: whatever an earlier port sent late does not count for this one.
    bool openLink(const QString& portName);
    // Stops reading and writing and closes the port; harmless when nothing is open.
    void closeLink();
    bool isOpen() const { return m_open; }
    QString portName() const { return m_portName; }

    void setCurrentCommand(const QString& command) { m_currentCommand = command; }
    const QString& currentCommand() const { return m_currentCommand; }
    // Hands the frame of currentCommand to the writer and returns at once. Refused (false,
    // nothing sent) when the command is not 17 printable ASCII characters. On a closed link the
    // frame goes nowhere.
    bool sendFrame();
    // Waits up to two periods for a reply, sending the frame again after each full period.
    // True when a reply came, boardAnswer() then holds its answer. A reply that arrived before
    // the call ends the wait at once. Leaves awaitingAnswer() true.
    bool waitAnswer();

    QString boardAnswer() const;
    // The last complete reply as received, CR included.
    QByteArray rawReply() const;
    // True until the reader completes a reply. The poll sets it before each request so that
    // only a reply to that request counts.
    bool awaitingAnswer() const;
    void setAwaitingAnswer(bool awaiting);

    // The latest lines of the link log, oldest first.
    QStringList log() const;

signals:
    // One line of the link log, delivered on the thread this object lives in (the
    // user-interface thread), in the order the lines were written.
    void logLine(const QString& line);

private:
    void appendLog(const QString& line);
    void deliverLog();
    void handOver(const QByteArray& reply);

    QThread m_thread;
    BoardPort* m_port;
    bool m_open = false;
    QString m_portName;
    QString m_currentCommand;

    mutable std::mutex m_answerMutex;
    std::condition_variable m_answerArrived;
    bool m_awaitingAnswer = true;
    QByteArray m_rawReply;
    QString m_boardAnswer;

    mutable std::mutex m_logMutex;
    QStringList m_log;
    QStringList m_undelivered;
    bool m_deliveryPosted = false;
};

} // namespace helvant
