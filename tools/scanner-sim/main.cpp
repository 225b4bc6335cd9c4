// helvant-scanner-sim: a barcode scanner on a pseudo-terminal. It prints the path the program
// should open (the --link path, else the pseudo-terminal's own), sends the codes given as
// arguments, or else each line of its standard input as it comes, followed by the chosen
// terminator, and keeps the line up until it is terminated.

#include "SimLine.h"

#include <getopt.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Defaults: a CR terminator, no link, a single write per code and no delay.
struct Options {
    std::string link;
    std::string terminator = "\r";
    bool split = false;
    int delayMs = 0;
    std::vector<std::string> codes;
};

using simline::stopRequested;

void usage(FILE* to, const char* program) {
    std::fprintf(
        to,
        "usage: %s [--link PATH] [--cr | --crlf | --lf | --none] [--split] [--delay-ms N] [CODE]...\n"
        "  --link PATH   make PATH a symbolic link to the pseudo-terminal\n"
        "  --cr          end each code with CR (the default)\n"
        "  --crlf        end each code with CR LF\n"
        "  --lf          end each code with LF\n"
        "  --none        send codes without a terminator\n"
        "  --split       send each code in two writes, a few milliseconds apart\n"
        "  --delay-ms N  wait N milliseconds before sending the codes given as arguments\n"
        "  --help        show this and exit\n"
        "Without CODE arguments each line of standard input is sent as it is read.\n"
        "Runs until interrupted.\n",
        program);
}

// 0 to go on, else the exit status.
int parseOptions(int argc, char** argv, Options& o) {
    // Only long options are accepted. The short-option string is empty, so any single-letter
    // option reaches the default case and exits 2. The val letters only tell the cases apart, and
    // a later terminator option overrides an earlier one.
    static const option longOptions[] = {{"link", required_argument, nullptr, 'l'},
                                         {"cr", no_argument, nullptr, 'r'},
                                         {"crlf", no_argument, nullptr, 'c'},
                                         {"lf", no_argument, nullptr, 'n'},
                                         {"none", no_argument, nullptr, '0'},
                                         {"split", no_argument, nullptr, 's'},
                                         {"delay-ms", required_argument, nullptr, 'd'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}};
    int c;
    while ((c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
        char* end = nullptr;
        switch (c) {
        case 'l':
            o.link = optarg;
            break;
        case 'r':
            o.terminator = "\r";
            break;
        case 'c':
            o.terminator = "\r\n";
            break;
        case 'n':
            o.terminator = "\n";
            break;
        case '0':
            o.terminator.clear();
            break;
        case 's':
            o.split = true;
            break;
        case 'd':
            // The whole argument must be a decimal number that is not negative; "10ms" or "-5"
            // print the usage and exit 2.
            o.delayMs = static_cast<int>(std::strtol(optarg, &end, 10));
            if (*end != '\0' || o.delayMs < 0) {
                usage(stderr, argv[0]);
                return 2;
            }
            break;
        case 'h':
            usage(stdout, argv[0]);
            // -1 asks main to exit 0 after the help, because 0 means go on.
            return -1;
        default:
            usage(stderr, argv[0]);
            return 2;
        }
    }
    // Every argument left after the options is a code to send.
    for (int i = optind; i < argc; ++i)
        o.codes.emplace_back(argv[i]);
    return 0;
}

// Writes until every byte is out. On EINTR or EAGAIN it waits 1 ms and retries; any other error,
// or a write of zero bytes, returns false.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            ::usleep(1000);
            continue;
        }
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void sendCode(int master, const Options& o, const std::string& code) {
    const std::string bytes = code + o.terminator;
    // With --none and an empty code there is nothing to write.
    if (bytes.empty())
        return;
    bool sent;
    // A single byte cannot be split. The 5 bytes "1234\r" go as "12" and then "34\r".
    if (o.split && bytes.size() > 1) {
        const std::size_t half = bytes.size() / 2;
        // Apart enough for the reader to see two reads, well within the reader's pause.
        sent = writeAll(master, bytes.substr(0, half));
        ::usleep(5000);
        // The second half is written even when the first half failed; sent is false if either
        // write failed.
        sent = writeAll(master, bytes.substr(half)) && sent;
    } else {
        sent = writeAll(master, bytes);
    }
    if (!sent)
        std::perror("write");
}

// Waits up to ms milliseconds, less when a stop is requested.
void sleepMs(int ms) {
    // Sleeps in steps of at most 10 ms, so a stop is noticed within about 10 ms; 25 ms sleeps 10,
    // 10 and then 5.
    for (int left = ms; left > 0 && !stopRequested; left -= 10)
        ::usleep(static_cast<useconds_t>(std::min(left, 10)) * 1000);
}

// stdin is polled with a 100 ms timeout instead of blocking in read, so stopRequested is checked
// at least that often.
void sendStandardInput(int master, const Options& o) {
    std::string pending;
    char buffer[4096];
    bool open = true;
    while (!stopRequested) {
        if (!open) {
            sleepMs(100);
            continue;
        }
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // The end of the input: the line stays up until the simulator is stopped.
            open = false;
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        // Only complete lines are sent. A partial line waits in pending for its newline, and one
        // left without a newline at the end of the input is never sent. A trailing CR is dropped
        // so CRLF input works, and empty lines are skipped.
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                sendCode(master, o, line);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // A negative status, after --help, exits 0; a positive status is itself the exit status.
    if (const int status = parseOptions(argc, argv, options); status != 0)
        return status < 0 ? 0 : status;

    simline::Line line;
    // If the pseudo-terminal cannot be opened, the program exits 1.
    if (!line.open(options.link, false))
        return 1;
    const int master = line.master();

    // Without codes, standard input drives the sending until a stop. With codes, the delay applies
    // only to them; they are sent in order unless a stop comes, and the line then stays up until
    // stopped.
    if (options.codes.empty()) {
        sendStandardInput(master, options);
    } else {
        sleepMs(options.delayMs);
        for (const std::string& code : options.codes)
            if (!stopRequested)
                sendCode(master, options, code);
        while (!stopRequested)
            sleepMs(100);
    }
    return 0;
}
