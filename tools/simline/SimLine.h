#pragma once

// The serial line the simulators offer: a pseudo-terminal whose other end stays open, made raw,
// optionally reached through a symbolic link, with SIGINT, SIGTERM and SIGHUP turned into a stop
// request.

#include <csignal>
#include <string>

namespace simline {

// Set by the signal handlers; the simulators' loops end when it is.
extern volatile std::sig_atomic_t stopRequested;

class Line {
public:
    Line() = default;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    // Removes the link unless another simulator has taken it over, and closes both ends.
    ~Line();

    // Opens the pseudo-terminal (non-blocking master when asked), makes link point at it when
    // link is not empty, installs the stop handlers and prints the path the program should open.
    // False, with the reason on standard error, when any step fails.
    bool open(const std::string& link, bool nonBlockingMaster);

    int master() const { return m_master; }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::string m_link;
};

} // namespace simline
