#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// A pseudo-terminal pair for tests of serial links: the code under test opens slavePath() as
// its port and the test plays the device on the master side. The test keeps the slave open
// too, so the line stays up while the code under test closes and reopens it.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool isValid() const { return m_master >= 0 && m_slave >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Writes to the device side, as the device sends.
    bool write(const QByteArray& bytes);
    // Reads what the code under test sent until count bytes have come or timeoutMs has passed.
    QByteArray read(qsizetype count, int timeoutMs);
    // Everything that arrives within waitMs.
    QByteArray readFor(int waitMs);
    // Waits until the code under test has read everything written to it so far (or timeoutMs
    // has passed): what is written next comes to it in a read of its own.
    bool waitUntilTaken(int timeoutMs = 20000);

    // The line settings the code under test left on the port.
    struct LineSettings {
        std::uint32_t baud = 0;
        int dataBits = 0;
        bool parity = false;
        int stopBits = 0;
    };
    LineSettings lineSettings() const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
