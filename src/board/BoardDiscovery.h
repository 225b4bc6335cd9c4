#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace helvant {

class BoardLink;

// Finds the control board at start-up: the first port, then the listed ports in order, until
// one of them answers the identification. Each attempt goes on when the identification's
// result comes back, so the window stays live meanwhile; attemptStarted() lets the screen show
// which port is being tried.
class BoardDiscovery : public QObject {
    Q_OBJECT
public:
    // Ports tried from the list after the first port.
    static constexpr int maxListedAttempts = 51;

    struct Result {
        bool found = false;
        // The port where the board answered; empty when it was not found.
        QString port;
        // Ports tried, the one that answered included.
        int attempts = 0;
    };

    explicit BoardDiscovery(BoardLink& link, QObject* parent = nullptr);

    // The ports of this computer as QSerialPortInfo lists them.
    static QStringList availablePorts();
    // The port tried first: the installation's board port, else the first listed port.
    static QString firstPort(const QString& configuredPort, const QStringList& listedPorts);
    // The order the discovery tries: firstPort, then the listed ports (at most 51 of them)
    // without the first port again.
    static QStringList attemptOrder(const QString& firstPort, const QStringList& listedPorts);

    // Closes the link, opens portName and sends the identification; done gets true when the
    // board answered as the board. On a wrong or missing answer the port stays open until the
    // next opening closes it. done always runs later, never inside this call.
    void identifyOn(const QString& portName, std::function<void(bool found)> done);

    // Tries the ports in attemptOrder() and stops at the first where the board answers; done
    // gets the result. Nothing happens while a search is running already.
    void run(const QString& firstPort, const QStringList& listedPorts,
             std::function<void(const Result&)> done);
    bool isRunning() const { return m_running; }

    BoardLink& link() { return m_link; }

signals:
    // Before each attempt: attempt n (from 1) of total, on port.
    void attemptStarted(int n, int total, const QString& port);

private:
    void nextAttempt();
    void finishRun();

    BoardLink& m_link;
    bool m_running = false;
    QStringList m_order;
    Result m_result;
    std::function<void(const Result&)> m_done;
};

} // namespace helvant
