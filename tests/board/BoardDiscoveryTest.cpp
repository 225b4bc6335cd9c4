#include "board/BoardDiscovery.h"
#include "board/BoardCommand.h"
#include "board/BoardLink.h"

#include "support/BoardRequests.h"
#include "support/BoardSimProcess.h"
#include "support/Printers.h"
#include "support/Pty.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <thread>
#include <vector>

using namespace helvant;

namespace {

const QStringList silent{QStringLiteral("--silent")};

// Every frame the simulator logged was an identification.
bool allIdentify(const QStringList& frames) {
    for (const QString& line : frames) {
        if (!line.contains(QStringLiteral(" 20000000000000000 89")))
            return false;
    }
    return true;
}

// Runs the search and lets events through until its result comes.
BoardDiscovery::Result runAndWait(BoardDiscovery& discovery, const QString& first,
                                  const QStringList& listed) {
    std::optional<BoardDiscovery::Result> result;
    discovery.run(first, listed, [&](const BoardDiscovery::Result& r) { result = r; });
    waitUntil([&] { return result.has_value(); }, 20000);
    return result.value_or(BoardDiscovery::Result{});
}

// The frames sim received before a status poll of bed 16 sent now on link: once the simulator
// has logged that poll, nothing the link wrote before it is still on its way, so these are all
// the frames the link had sent.
QStringList framesBeforeNextRequest(BoardLink& link, const BoardSimProcess& sim) {
    const QString marker = QLatin1Char(' ') + *BoardCommand::statusPoll(16) + QLatin1Char(' ');
    link.request(marker.trimmed(), [](const std::optional<QString>&) {});
    QStringList frames;
    qsizetype at = 0;
    waitUntil([&] {
        frames = sim.loggedFrames();
        for (at = 0; at < frames.size() && !frames[at].contains(marker); ++at) {
        }
        return at < frames.size();
    });
    return at < frames.size() ? frames.mid(0, at)
                              : QStringList{QStringLiteral("(the last request never came)")};
}

bool identifyAndWait(BoardDiscovery& discovery, const QString& port) {
    std::optional<bool> found;
    discovery.identifyOn(port, [&](bool f) { found = f; });
    waitUntil([&] { return found.has_value(); });
    return found.value_or(false);
}

} // namespace

TEST(BoardDiscovery, TriesTheFirstPortThenTheListedOnesWithoutRepeatingIt) {
    const QStringList listed{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0"), QStringLiteral("ttyS1")};
    EXPECT_EQ(BoardDiscovery::firstPort(QStringLiteral("/dev/ttyUSB0"), listed),
              QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(BoardDiscovery::firstPort(QStringLiteral("  "), listed), QStringLiteral("ttyS0"));
    EXPECT_EQ(BoardDiscovery::firstPort(QString(), {}), QString());

    EXPECT_EQ(BoardDiscovery::attemptOrder(QStringLiteral("ttyUSB0"), listed),
              (QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("ttyS0"), QStringLiteral("ttyS1")}));
    EXPECT_EQ(BoardDiscovery::attemptOrder(QString(), listed), listed);

    // At most 51 listed ports after the first: COM1 to COM51 of COM1 to COM60.
    QStringList com;
    for (int i = 1; i <= 60; ++i)
        com.append(QStringLiteral("COM%1").arg(i));
    const QStringList order = BoardDiscovery::attemptOrder(QStringLiteral("COM55"), com);
    EXPECT_EQ(order.size(), 52);
    EXPECT_EQ(order.first(), QStringLiteral("COM55"));
    EXPECT_EQ(order.last(), QStringLiteral("COM51"));
}

TEST(BoardDiscovery, TheBoardOnTheFirstPortIsFoundByTheFirstAttempt) {
    BoardSimProcess board;
    BoardSimProcess other;
    ASSERT_TRUE(board.isReady() && other.isReady());
    BoardLink link;
    BoardDiscovery discovery(link);

    const auto result = runAndWait(discovery, board.path(), {other.path()});
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.port, board.path());
    EXPECT_EQ(result.attempts, 1);
    EXPECT_EQ(link.portName(), board.path());
    EXPECT_EQ(board.loggedFrames().size(), 1);
    EXPECT_TRUE(other.loggedFrames().isEmpty());
}

TEST(BoardDiscovery, TheBoardOnTheThirdPortIsFoundAfterTwoSilentOnes) {
    BoardSimProcess first(silent);
    BoardSimProcess second(silent);
    BoardSimProcess board;
    BoardSimProcess after;
    ASSERT_TRUE(first.isReady() && second.isReady() && board.isReady() && after.isReady());
    BoardLink link;
    BoardDiscovery discovery(link);
    QSignalSpy progress(&discovery, &BoardDiscovery::attemptStarted);

    std::optional<BoardDiscovery::Result> outcome;
    discovery.run(first.path(), {second.path(), board.path(), after.path()},
                  [&](const BoardDiscovery::Result& r) { outcome = r; });
    // The search goes on by itself; the caller is not held up by the silent ports (how soon it
    // gets back is measured in bench_board).
    EXPECT_FALSE(outcome.has_value());
    EXPECT_TRUE(discovery.isRunning());
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(discovery.isRunning());
    const auto result = *outcome;
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.port, board.path());
    EXPECT_EQ(result.attempts, 3);

    ASSERT_EQ(progress.size(), 3);
    EXPECT_EQ(progress.at(0), (QVariantList{1, 4, first.path()}));
    EXPECT_EQ(progress.at(1), (QVariantList{2, 4, second.path()}));
    EXPECT_EQ(progress.at(2), (QVariantList{3, 4, board.path()}));

    // Each silent port was asked three times; the port after the board was never opened.
    for (const BoardSimProcess* s : {&first, &second}) {
        const QStringList frames = s->waitForFrames(3);
        EXPECT_EQ(frames.size(), 3);
        EXPECT_TRUE(allIdentify(frames));
    }
    // The board was asked until it answered: once, or again after a period its reply was later
    // than (a busy machine).
    const QStringList asked = board.loggedFrames();
    EXPECT_GE(asked.size(), 1);
    EXPECT_LE(asked.size(), 2);
    EXPECT_TRUE(allIdentify(asked));
    EXPECT_TRUE(after.loggedFrames().isEmpty());
}

TEST(BoardDiscovery, WithoutABoardTheWaitGivesUpAfterThreeFrames) {
    BoardSimProcess quiet(silent);
    ASSERT_TRUE(quiet.isReady());
    BoardLink link;
    ASSERT_TRUE(link.openLink(quiet.path()));

    const RequestOutcome outcome = requestAndWait(link, BoardCommand::identify());
    EXPECT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.answer);
    // Two full periods of 40 ms.
    EXPECT_GE(outcome.elapsedMs, 79);

    // No frame after the third.
    const QStringList frames = framesBeforeNextRequest(link, quiet);
    EXPECT_EQ(frames.size(), 3);
    EXPECT_TRUE(allIdentify(frames));
}

TEST(BoardDiscovery, NoPortAnswersAndTheLastOneStaysOpen) {
    BoardSimProcess quiet(silent);
    ASSERT_TRUE(quiet.isReady());
    BoardLink link;
    BoardDiscovery discovery(link);

    const QString missing = QStringLiteral("/nonexistent/ttyHelvant");
    const auto result = runAndWait(discovery, missing, {quiet.path()});
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(result.port.isEmpty());
    EXPECT_EQ(result.attempts, 2);
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.portName(), quiet.path());
    const QStringList log = link.log();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.mid(0, 3),
              (QStringList{QStringLiteral("открытие порта ") + missing, QStringLiteral("порт не открыт"),
                           QStringLiteral("открытие порта ") + quiet.path()}));
}

TEST(BoardDiscovery, IdentificationDependsOnWhatTheBoardAnswers) {
    struct Case {
        QStringList options;
        bool found;
        // Identifications the simulator received: the first and the resends.
        int frames;
    };
    const Case cases[] = {
        {{}, true, 1},
        // Each reply in two writes, 10 and 17 bytes.
        {{QStringLiteral("--split")}, true, 1},
        // Later than both wait periods: no board.
        {{QStringLiteral("--delay-ms"), QStringLiteral("200")}, false, 3},
        {{QStringLiteral("--garbage-every"), QStringLiteral("1")}, false, 1},
        {silent, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        BoardSimProcess sim(c.options);
        ASSERT_TRUE(sim.isReady());
        BoardLink link;
        BoardDiscovery discovery(link);
        EXPECT_EQ(identifyAndWait(discovery, sim.path()), c.found);
        const QStringList frames = framesBeforeNextRequest(link, sim);
        EXPECT_EQ(frames.size(), c.frames);
        EXPECT_TRUE(allIdentify(frames));
    }
}

TEST(BoardDiscovery, AnAnswerOtherThanTheBoardsIsNoBoard) {
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    // A device that answers every frame with the wrong identity.
    std::thread device([&] {
        if (pty.read(27, 3000).size() == 27)
            pty.write(":NC-CV00"
                      "0000000000000002"
                      "5B\r");
    });
    BoardLink link;
    BoardDiscovery discovery(link);
    const bool found = identifyAndWait(discovery, pty.slavePath());
    device.join();
    EXPECT_FALSE(found);
    EXPECT_EQ(link.boardAnswer(), QStringLiteral("0000000000000002"));
}
