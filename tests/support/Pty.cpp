#include "support/Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <limits>

// In PtyLineSettings.cpp: the kernel's termios2 cannot share a file with <termios.h>.
Pty::LineSettings ptyLineSettings(int fd);

Pty::Pty() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return;
    m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
    m_slave = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        return;
    termios raw{};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty() {
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool Pty::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray Pty::read(qsizetype count, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray data;
    char buffer[4096];
    while (data.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        const auto want = std::min<qsizetype>(static_cast<qsizetype>(sizeof buffer), count - data.size());
        const ssize_t n = ::read(m_master, buffer, static_cast<size_t>(want));
        if (n > 0)
            data.append(buffer, n);
    }
    return data;
}

QByteArray Pty::readFor(int waitMs) {
    return read(std::numeric_limits<qsizetype>::max(), waitMs);
}

bool Pty::waitUntilTaken(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The slave side's input is the line's, whoever has the slave open. Asking it for input also
    // moves what the kernel still holds in its buffers into the line first, so no input means
    // the code under test has read it all.
    for (;;) {
        pollfd p{m_slave, POLLIN, 0};
        if (::poll(&p, 1, 0) < 0)
            return false;
        if ((p.revents & POLLIN) == 0)
            return true;
        if (Clock::now() > deadline)
            return false;
        ::usleep(500);
    }
}

Pty::LineSettings Pty::lineSettings() const {
    return ptyLineSettings(m_slave);
}
