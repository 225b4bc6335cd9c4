#include "scanner/ScannerLink.h"

#include "scanner/ScannerPort.h"

#include <QFileInfo>

namespace helvant {

ScannerLink::ScannerLink(QObject* parent)
    : QObject(parent), m_port(new ScannerPort([this](const QString& code) { handOver(code); },
                                              [this](const QString& line) { m_log.append(line); })) {
    connect(&m_log, &LinkLog::lineAdded, this, &ScannerLink::logLine);
    m_thread.setObjectName(QStringLiteral("scanner link"));
    m_port->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_port, &QObject::deleteLater);
    m_thread.start();
}

ScannerLink::~ScannerLink() {
    // The end of the program closes the port without the closing steps.
    QMetaObject::invokeMethod(
        m_port, [this] { m_port->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool ScannerLink::openScanner(const QString& portName, const QString& speed) {
    closeScanner();
    const bool heldByBoard = m_heldByBoard && m_heldByBoard(portName);
    // A new opening before the port opens: codes read from here on belong to it.
    ++m_opening;
    bool opened = false;
    QMetaObject::invokeMethod(
        m_port, [&] { opened = m_port->open(portName, speed, heldByBoard); }, Qt::BlockingQueuedConnection);
    if (!opened)
        return false;
    m_open = true;
    m_portName = portName;
    emit openChanged(true);
    return true;
}

void ScannerLink::closeScanner() {
    if (!m_open)
        return;
    QMetaObject::invokeMethod(
        m_port, [this] { m_port->close(); }, Qt::BlockingQueuedConnection);
    m_open = false;
    m_portName.clear();
    ++m_opening;
    emit openChanged(false);
}

bool ScannerLink::samePort(const QString& a, const QString& b) {
    const auto device = [](const QString& name) {
        const QString location = name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
        const QString canonical = QFileInfo(location).canonicalFilePath();
        return canonical.isEmpty() ? location : canonical;
    };
    return !a.isEmpty() && !b.isEmpty() && device(a) == device(b);
}

void ScannerLink::handOver(const QString& code) {
    // On the link thread. The code travels by value; the opening it came from is checked on
    // the user-interface thread, where the link opens and closes.
    QMetaObject::invokeMethod(
        this,
        [this, code, opening = m_opening.load()] {
            if (m_open && opening == m_opening)
                emit codeScanned(code);
        },
        Qt::QueuedConnection);
}

} // namespace helvant
