// helvant-board-sim: a control board on a pseudo-terminal. It prints the path the program
// should open (the --link path, else the pseudo-terminal's own) and answers the board's frames
// until it is terminated.

#include "SimBoard.h"
#include "SimLine.h"

#include <getopt.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Settings from the command line; parseOptions writes them and Simulator only reads them through a
// reference.
struct Options {
    std::string link;
    std::string log;
    // Multiplies the real seconds since start into board seconds; it is ignored when
    // secondsPerFrame is set.
    double speed = 1.0;
    // When not negative, the beds' clocks move this many seconds with every frame received, and
    // the real time does not count.
    double secondsPerFrame = -1;
    bool silent = false;
    int delayMs = 0;
    bool split = false;
    int garbageEvery = 0;
    // Answers only this many seconds after the start; negative: always.
    double silentAfter = -1;
    // How long that silence lasts; negative: for good.
    double silentFor = -1;
    // One --state value. It is kept only after a scratch board accepted it, so setBeds can apply
    // it without checking.
    struct BedStart {
        int bed, state;
        long long tanning;
        int cooling;
    };
    std::vector<BedStart> states;
};

using simline::stopRequested;

void usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--link PATH] [--log FILE] [--speed N] [--seconds-per-frame N] [--silent]\n"
                 "          [--delay-ms N] [--split] [--garbage-every N] [--silent-after SECONDS]\n"
                 "          [--silent-for SECONDS]\n"
                 "          [--state BED=STATE,SECONDS,COOLING]...\n"
                 "  --link PATH        make PATH a symbolic link to the pseudo-terminal\n"
                 "  --log FILE         append every received frame to FILE\n"
                 "  --speed N          run the beds' clocks N times faster\n"
                 "  --seconds-per-frame N\n"
                 "                     move the beds' clocks N seconds with every frame received,\n"
                 "                     whatever the real time (N may be 0: the clocks stand)\n"
                 "  --silent           receive and log, never answer\n"
                 "  --delay-ms N       answer N milliseconds late\n"
                 "  --split            send each reply in two writes\n"
                 "  --garbage-every N  send garbage instead of every N-th reply\n"
                 "  --silent-after S   answer for S seconds, then fall silent with the port still open\n"
                 "  --silent-for S     with --silent-after: answer again after S seconds of silence\n"
                 "  --state BED=STATE,SECONDS,COOLING\n"
                 "                     start BED (1-16) in STATE (0 idle, 1 cooling, 2 waiting, 3 tanning)\n"
                 "                     with SECONDS of tanning and COOLING seconds of cooling\n",
                 program);
}

// Fails on an unknown option, a number with trailing text or out of range, a bad --state, or any
// positional argument left over; main then prints usage and exits with 2. A repeated option
// overwrites the earlier one, except --state, which accumulates.
bool parseOptions(int argc, char** argv, Options& o) {
    static const option longOptions[] = {{"link", required_argument, nullptr, 'l'},
                                         {"log", required_argument, nullptr, 'g'},
                                         {"speed", required_argument, nullptr, 's'},
                                         {"seconds-per-frame", required_argument, nullptr, 'n'},
                                         {"silent", no_argument, nullptr, 'q'},
                                         {"delay-ms", required_argument, nullptr, 'd'},
                                         {"split", no_argument, nullptr, 'p'},
                                         {"garbage-every", required_argument, nullptr, 'x'},
                                         {"silent-after", required_argument, nullptr, 'a'},
                                         {"silent-for", required_argument, nullptr, 'f'},
                                         {"state", required_argument, nullptr, 't'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}};
    int c;
    while ((c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
        char* end = nullptr;
        switch (c) {
        case 'l':
            o.link = optarg;
            break;
        case 'g':
            o.log = optarg;
            break;
        case 's':
            o.speed = std::strtod(optarg, &end);
            // Written as !(x > 0) so that a NaN from strtod is rejected too.
            if (*end != '\0' || !(o.speed > 0))
                return false;
            break;
        case 'n':
            o.secondsPerFrame = std::strtod(optarg, &end);
            if (*end != '\0' || !(o.secondsPerFrame >= 0))
                return false;
            break;
        case 'q':
            o.silent = true;
            break;
        case 'd':
            o.delayMs = static_cast<int>(std::strtol(optarg, &end, 10));
            if (*end != '\0' || o.delayMs < 0)
                return false;
            break;
        case 'p':
            o.split = true;
            break;
        case 'x':
            o.garbageEvery = static_cast<int>(std::strtol(optarg, &end, 10));
            if (*end != '\0' || o.garbageEvery < 0)
                return false;
            break;
        case 'a':
            o.silentAfter = std::strtod(optarg, &end);
            if (*end != '\0' || !(o.silentAfter >= 0))
                return false;
            break;
        case 'f':
            o.silentFor = std::strtod(optarg, &end);
            if (*end != '\0' || !(o.silentFor >= 0))
                return false;
            break;
        case 't': {
            Options::BedStart b{};
            int used = 0;
            // %n stores how far the match reached, so text after the cooling value, as in
            // 1=3,60,30x, is refused.
            if (std::sscanf(optarg, "%d=%d,%lld,%d%n", &b.bed, &b.state, &b.tanning, &b.cooling, &used) !=
                    4 ||
                optarg[used] != '\0')
                return false;
            // setBed on a scratch board applies the board's own range checks, so bed 17 or state 4
            // fails here rather than at start-up.
            if (SimBoard probe; !probe.setBed(b.bed, b.state, b.tanning, b.cooling))
                return false;
            o.states.push_back(b);
            break;
        }
        default:
            return false;
        }
    }
    return optind == argc;
}

std::string hex2(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    // Two uppercase hex digits of the low byte: 300 becomes 2C.
    return {digits[(value >> 4) & 0x0F], digits[value & 0x0F]};
}

// "NC-CV" and the command, summed modulo 256.
std::string checksumOf(const std::string& headerAndCommand) {
    unsigned sum = 0;
    // Bytes are summed as unsigned char, so bytes from 0x80 upward add their full value.
    for (unsigned char c : headerAndCommand)
        sum += c;
    return hex2(sum % 256);
}

std::string timestamp() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // The milliseconds are appended right after strftime's text, whose length is n.
    std::snprintf(text + n, sizeof text - n, ".%03ld", ts.tv_nsec / 1000000);
    return text;
}

// The board's reply: an 8-character header, the 16-character answer, the reply's checksum
// and CR; 27 bytes in all.
std::string replyOf(const std::string& answer) {
    // This checksum covers the colon and the whole header, whereas frame checks incoming frames
    // from the byte after the colon.
    const std::string body = ":NC-CV00" + answer;
    return body + checksumOf(body) + "\r";
}

struct Outgoing {
    Clock::time_point due;
    std::string bytes;
};

// Couples the board model to the pseudo-terminal. receive cuts the bytes read from the master into
// frames. Each frame that passes the checksum and silence rules advances the board and yields a
// reply. Replies wait in m_out with a due time until sendDue writes them.
class Simulator {
public:
    // The board's time runs from started.
    Simulator(const Options& options, int master, Clock::time_point started)
        : m_options(options), m_master(master), m_start(started) {}

    // The states were checked with the options.
    void setBeds() {
        for (const Options::BedStart& b : m_options.states)
            m_board.setBed(b.bed, b.state, b.tanning, b.cooling);
    }

    // Loops until stopRequested is set. poll never blocks longer than timeoutMs, so due replies go
    // out even while nothing arrives, and an interrupted poll just goes round again.
    int run() {
        char buffer[512];
        while (!stopRequested) {
            pollfd p{m_master, POLLIN, 0};
            const int ready = ::poll(&p, 1, timeoutMs());
            if (ready < 0 && errno != EINTR) {
                std::perror("poll");
                return 1;
            }
            if (ready > 0 && (p.revents & POLLIN)) {
                // A read of 0 or an error is ignored, and the loop polls again.
                const ssize_t n = ::read(m_master, buffer, sizeof buffer);
                if (n > 0)
                    receive(std::string(buffer, static_cast<std::size_t>(n)));
            }
            sendDue();
        }
        return 0;
    }

private:
    int timeoutMs() const {
        if (m_out.empty())
            return 50;
        // Rounded up to whole milliseconds so poll does not wake just before the reply is due; an
        // overdue reply gives 0.
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(m_out.front().due - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(wait, 0, 50));
    }

    // A frame is 27 bytes: 0xFF, a colon, NC-CV, 17 command bytes, two checksum characters and CR.
    // Bytes before a 0xFF are dropped and reported. A 0xFF without the colon, NC-CV and CR in
    // place loses only that one byte, so a 0xFF inside it can still start a real frame. A partial
    // frame stays in m_in until the next read.
    void receive(const std::string& bytes) {
        m_in += bytes;
        for (;;) {
            const std::size_t start = m_in.find('\xFF');
            if (start == std::string::npos) {
                skipped(m_in.size());
                m_in.clear();
                return;
            }
            if (start > 0) {
                skipped(start);
                m_in.erase(0, start);
            }
            if (m_in.size() < 27)
                return;
            if (m_in[1] != ':' || m_in.compare(2, 5, "NC-CV") != 0 || m_in[26] != '\r') {
                skipped(1);
                m_in.erase(0, 1);
                continue;
            }
            frame(m_in.substr(0, 27));
            m_in.erase(0, 27);
        }
    }

    void skipped(std::size_t count) {
        if (count > 0)
            std::fprintf(stderr, "board-sim: skipped %zu bytes outside frames\n", count);
    }

    void frame(const std::string& f) {
        // The command sits at bytes 7–23 and the checksum at 24–25, which must equal the sum of
        // bytes 2–23 (NC-CV and the command).
        const std::string command = f.substr(7, 17);
        const std::string got = f.substr(24, 2);
        const std::string expected = checksumOf(f.substr(2, 22));
        const bool checksumRight = got == expected;
        // Every well-formed frame is logged, including those with a wrong checksum and those
        // received while silent.
        logFrame(command, got, checksumRight ? std::string() : expected);
        if (!checksumRight || m_options.silent)
            return;
        const double elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
        // With --silent-after 10 --silent-for 5, frames from 10 s up to 15 s after start are
        // dropped unanswered, before the board or any counter moves. Without --silent-for, every
        // frame from 10 s on is dropped.
        if (m_options.silentAfter >= 0 && elapsed >= m_options.silentAfter &&
            (m_options.silentFor < 0 || elapsed < m_options.silentAfter + m_options.silentFor))
            return;

        // Only frames that reach this point count: with --seconds-per-frame 2, the third such
        // frame puts the board at 6 s.
        ++m_framesAnswerable;
        m_board.advanceTo(m_options.secondsPerFrame >= 0
                              ? static_cast<double>(m_framesAnswerable) * m_options.secondsPerFrame
                              : elapsed * m_options.speed);
        const auto answer = m_board.handle(command);
        if (!answer)
            return;

        std::string reply = replyOf(*answer);
        ++m_replies;
        // m_replies counts only replies actually produced, so with --garbage-every 3 the 3rd, 6th
        // and 9th replies become garbage of the same length.
        if (m_options.garbageEvery > 0 && m_replies % m_options.garbageEvery == 0)
            reply = garbage(reply.size());
        const auto due = Clock::now() + std::chrono::milliseconds(m_options.delayMs);
        if (m_options.split) {
            // Far enough apart that the reader sees two reads.
            m_out.push_back({due, reply.substr(0, 10)});
            // The reply goes out as its first 10 bytes, then its remaining 17.
            m_out.push_back({due + std::chrono::milliseconds(5), reply.substr(10)});
        } else {
            m_out.push_back({due, reply});
        }
    }

    // Letters only, so it can never pass for an answer, and a CR to end it like a reply.
    std::string garbage(std::size_t size) {
        // Same length as the reply, with CR as the last byte. A linear congruential step from a
        // fixed start picks the letters A–Z, so every run sends the same garbage sequence.
        std::string text(size - 1, 'X');
        for (char& c : text) {
            m_seed = m_seed * 1103515245u + 12345u;
            c = static_cast<char>('A' + (m_seed >> 16) % 26);
        }
        return text + "\r";
    }

    void logFrame(const std::string& command, const std::string& checksum, const std::string& expected) {
        if (m_options.log.empty())
            return;
        // The log is opened for each frame and closed after its line, so each entry is on disk
        // before the next frame arrives. If the file cannot be opened, the frame goes unlogged.
        FILE* f = std::fopen(m_options.log.c_str(), "a");
        if (!f)
            return;
        std::fprintf(f, "%s %s %s", timestamp().c_str(), command.c_str(), checksum.c_str());
        if (!expected.empty())
            std::fprintf(f, " wrong checksum, expected %s", expected.c_str());
        std::fputc('\n', f);
        std::fclose(f);
    }

    void sendDue() {
        const auto now = Clock::now();
        // Entries go out in queue order, stopping at the first one that is not yet due.
        while (!m_out.empty() && m_out.front().due <= now) {
            const std::string& bytes = m_out.front().bytes;
            // Nobody reading the other end: the reply is lost, as on a real line.
            if (::write(m_master, bytes.data(), bytes.size()) < 0 && errno != EAGAIN)
                std::perror("write");
            m_out.pop_front();
        }
    }

    // A reference: the Options passed in must outlive the Simulator, as they do in main.
    const Options& m_options;
    int m_master;
    SimBoard m_board;
    Clock::time_point m_start;
    std::string m_in;
    std::deque<Outgoing> m_out;
    long long m_replies = 0;
    long long m_framesAnswerable = 0;
    unsigned m_seed = 12345;
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage(argv[0]);
        return 2;
    }

    // The board's time (its beds' clocks, --silent-after) runs from before the path is printed,
    // so whoever reads the path and then starts a clock of its own is never ahead of the board.
    const auto started = Clock::now();
    simline::Line line;
    // Returns 1 when the pseudo-terminal cannot be set up; exit code 2 stays reserved for bad
    // options.
    if (!line.open(options.link, true))
        return 1;
    const int master = line.master();

    Simulator simulator(options, master, started);
    // The --state beds are set before the first frame is read, so the first answer already shows
    // them.
    simulator.setBeds();
    return simulator.run();
}
