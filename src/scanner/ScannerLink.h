#pragma once

#include "core/LinkLog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

namespace helvant {

class ScannerPort;

// The serial link to the barcode scanner. The port lives on a link thread of its own, which
// cuts what the scanner sends into codes; each code reaches the user-interface thread as
// codeScanned, in the order scanned. Every opening step adds a line to the link log.
class ScannerLink : public QObject {
    Q_OBJECT
public:
    // Answers whether the board link holds the named port.
    using PortCheck = std::function<bool(const QString& portName)>;

    explicit ScannerLink(QObject* parent = nullptr);
    ~ScannerLink() override;

    // Set by whoever knows the board link; a port it holds is never opened for the scanner.
    void setHeldByBoard(PortCheck heldByBoard) { m_heldByBoard = std::move(heldByBoard); }

    // Closes the link if it is open, then opens portName at speed (decimal text), 8N1, and
    // starts reading. Each step logs its line; a failing step leaves the link closed.
    bool openScanner(const QString& portName, const QString& speed);
    // Stops reading and closes the port; harmless when nothing is open.
    void closeScanner();
    bool isOpen() const { return m_open; }
    QString portName() const { return m_portName; }

    // The caption of the Settings screen's connect button for the link's state.
    static QString buttonCaption(bool open) {
        return open ? QStringLiteral("Сканер подключен") : QStringLiteral("Отключена");
    }

    // Whether two port names mean the same device: a bare name is a device in /dev, and links
    // are followed.
    static bool samePort(const QString& a, const QString& b);

    // The latest lines of the link log, oldest first.
    QStringList log() const { return m_log.lines(); }

signals:
    // One line of the link log, on the user-interface thread, in the order written.
    void logLine(const QString& line);
    // A code from the scanner, on the user-interface thread.
    void codeScanned(const QString& code);
    // The link opened or was closed.
    void openChanged(bool open);

private:
    void handOver(const QString& code);

    QThread m_thread;
    ScannerPort* m_port;
    LinkLog m_log;
    PortCheck m_heldByBoard;
    bool m_open = false;
    QString m_portName;
    // Counts the openings, so that a code read on a port closed since is not handed on.
    std::atomic<quint64> m_opening = 0;
};

} // namespace helvant
