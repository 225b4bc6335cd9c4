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
    const QString configured = configuredPort.trimmed();
    if (!configured.isEmpty())
        return configured;
    return listedPorts.isEmpty() ? QString() : listedPorts.first();
}

QStringList BoardDiscovery::attemptOrder(const QString& firstPort, const QStringList& listedPorts) {
    QStringList order;
    if (!firstPort.isEmpty())
        order.append(firstPort);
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

bool BoardDiscovery::identifyOn(const QString& portName) {
    m_link.closeLink();
    if (!m_link.openLink(portName))
        return false;
    m_link.setCurrentCommand(BoardCommand::identify());
    m_link.sendFrame();
    return m_link.waitAnswer() && BoardAnswer::isBoardIdentity(m_link.boardAnswer());
}

BoardDiscovery::Result BoardDiscovery::run(const QString& firstPort, const QStringList& listedPorts) {
    const QStringList order = attemptOrder(firstPort, listedPorts);
    Result result;
    for (const QString& port : order) {
        ++result.attempts;
        emit attemptStarted(result.attempts, static_cast<int>(order.size()), port);
        if (identifyOn(port)) {
            result.found = true;
            result.port = port;
            break;
        }
    }
    return result;
}

} // namespace helvant
