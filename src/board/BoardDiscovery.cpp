/*
 * Searches the serial ports for the control board one at a time. run() builds the order with
 * attemptOrder(), and nextAttempt() tries one port through identifyOn(). That call's callback
 * either records the port that answered or calls nextAttempt() again. m_result.attempts also
 * serves as the index into m_order, so the chain ends at the first identifying answer or when
 * every port has been tried. finishRun() then clears m_running and hands the result over.
 */
#include "board/BoardDiscovery.h"

#include "board/BoardAnswer.h"
#include "board/BoardCommand.h"
#include "board/BoardLink.h"

#include <QSerialPortInfo>

namespace helvant {

BoardDiscovery::BoardDiscovery(BoardLink& link, QObject* parent) : QObject(parent), m_link(link) {}

QStringList BoardDiscovery::availablePorts() {
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        names.append(info.portName());
    return names;
}

QString BoardDiscovery::firstPort(const QString& configuredPort, const QStringList& listedPorts) {
    // The configured port is trimmed first, so a port name of only whitespace counts as none and
    // the first listed port is used.
    const QString configured = configuredPort.trimmed();
    if (!configured.isEmpty())
        return configured;
    return listedPorts.isEmpty() ? QString() : listedPorts.first();
}

QStringList BoardDiscovery::attemptOrder(const QString& firstPort, const QStringList& listedPorts) {
    QStringList order;
    if (!firstPort.isEmpty())
        order.append(firstPort);
    // listed counts every listed entry looked at, including the skipped first port and empty
    // names. For example, first port "COM3" with listed "COM1", "COM3", "COM4" gives "COM3",
    // "COM1", "COM4".
    int listed = 0;
    for (const QString& port : listedPorts) {
        if (listed == maxListedAttempts)
            break;
        ++listed;
        // The first port has had its chance; asking it again only costs another wait.
        if (port != firstPort && !port.isEmpty())
            order.append(port);
    }
    return order;
}

void BoardDiscovery::identifyOn(const QString& portName, std::function<void(bool found)> done) {
    m_link.closeLink();
    const bool sent = m_link.openLink(portName) &&
                      m_link.request(BoardCommand::identify(), [done](const std::optional<QString>& answer) {
                          done(answer && BoardAnswer::isBoardIdentity(*answer));
                      });
    // When the port does not open, the && skips request(), so the failure is reported here through
    // a queued call.
    if (!sent)
        QMetaObject::invokeMethod(
            this, [done] { done(false); }, Qt::QueuedConnection);
}

void BoardDiscovery::run(const QString& firstPort, const QStringList& listedPorts,
                         std::function<void(const Result&)> done) {
    if (m_running)
        return;
    m_running = true;
    m_order = attemptOrder(firstPort, listedPorts);
    m_result = Result();
    m_done = std::move(done);
    nextAttempt();
}

void BoardDiscovery::nextAttempt() {
    // With an empty order this finishes at once, and done runs before run() returns.
    if (m_result.attempts == m_order.size()) {
        finishRun();
        return;
    }
    const QString port = m_order.at(m_result.attempts);
    ++m_result.attempts;
    emit attemptStarted(m_result.attempts, static_cast<int>(m_order.size()), port);
    identifyOn(port, [this, port](bool found) {
        if (!found) {
            nextAttempt();
            return;
        }
        m_result.found = true;
        m_result.port = port;
        finishRun();
    });
}

void BoardDiscovery::finishRun() {
    m_running = false;
    // m_done is moved out and reset before the call, so done may start a new run without its own
    // callback being overwritten while it runs.
    const auto done = std::move(m_done);
    m_done = nullptr;
    done(m_result);
}

} // namespace helvant
