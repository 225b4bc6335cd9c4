#include "SimLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace simline {

volatile std::sig_atomic_t stopRequested = 0;

namespace {

void onSignal(int) {
    stopRequested = 1;
}

} // namespace

bool Line::open(const std::string& link, bool nonBlockingMaster) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        std::perror("posix_openpt");
        return false;
    }
    m_slavePath = ::ptsname(m_master);
    // Hold the other end open so the line stays up while the program closes and reopens it,
    // and make it raw so nothing is echoed or translated before the program sets it up.
    m_slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        std::perror(m_slavePath.c_str());
        return false;
    }
    termios raw{};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    if (nonBlockingMaster)
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    std::string shownPath = m_slavePath;
    if (!link.empty()) {
        struct stat st {};
        if (::lstat(link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::fprintf(stderr, "%s exists and is not a link\n", link.c_str());
                return false;
            }
            ::unlink(link.c_str());
        }
        if (::symlink(m_slavePath.c_str(), link.c_str()) != 0) {
            std::perror(link.c_str());
            return false;
        }
        m_link = link;
        shownPath = link;
    }

    struct sigaction action {};
    action.sa_handler = onSignal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);

    std::printf("%s\n", shownPath.c_str());
    std::fflush(stdout);
    return true;
}

Line::~Line() {
    // Leave the link alone if another simulator has taken it over meanwhile.
    if (!m_link.empty()) {
        char target[4096];
        const ssize_t n = ::readlink(m_link.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == m_slavePath)
            ::unlink(m_link.c_str());
    }
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

} // namespace simline
