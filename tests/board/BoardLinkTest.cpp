#include "board/BoardLink.h"
#include "board/BoardCommand.h"
#include "board/BoardFrame.h"

#include "support/BoardRequests.h"
#include "support/BoardSimProcess.h"
#include "support/Printers.h"
#include "support/Pty.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <random>

#include <thread>

using namespace helvant;

namespace {

const QByteArray identityReply = ":NC-CV00"
                                 "0000000000000001"
                                 "5A\r";

QByteArray statusReply(const char* answer) {
    return QByteArray(":NC-CV00") + answer + "00\r";
}

const QStringList openingSteps(const QString& port) {
    return {QStringLiteral("открытие порта ") + port,
            QStringLiteral("порт открыт"),
            QStringLiteral("DCB считано"),
            QStringLiteral("DCB установлено"),
            QStringLiteral("тайм-ауты установлены"),
            QStringLiteral("Порт открыт успешно")};
}

// The link on a pseudo-terminal whose other end the test plays.
class BoardLinkOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(link.openLink(pty.slavePath()));
    }

    Pty pty;
    BoardLink link;
};

} // namespace

TEST_F(BoardLinkOnPty, OpeningLogsEveryStepAndSets76800Baud8N1) {
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.log(), openingSteps(pty.slavePath()));
    const Pty::LineSettings line = pty.lineSettings();
    EXPECT_EQ(line.baud, 76800u);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_FALSE(line.parity);
    EXPECT_EQ(line.stopBits, 1);
}

TEST(BoardLink, APortThatCannotBeOpenedLeavesTheLinkClosed) {
    BoardLink link;
    link.closeLink(); // never opened: nothing to do, nothing logged
    EXPECT_TRUE(link.log().isEmpty());

    const QString missing = QStringLiteral("/nonexistent/ttyHelvant");
    EXPECT_FALSE(link.openLink(missing));
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.log(),
              (QStringList{QStringLiteral("открытие порта ") + missing, QStringLiteral("порт не открыт")}));

    // A request on the closed link goes nowhere and gives up after its two periods.
    const RequestOutcome outcome = requestAndWait(link, BoardCommand::identify());
    EXPECT_TRUE(outcome.finished);
    EXPECT_FALSE(outcome.answer);
    EXPECT_GE(outcome.elapsedMs, 79);
    EXPECT_EQ(link.log().size(), 2);
}

TEST_F(BoardLinkOnPty, RequestsGoOutOnceEachInTheOrderMadeAndReturnAtOnce) {
    // A device that answers every frame at once.
    std::thread device([&] {
        for (int i = 0; i < 16; ++i) {
            if (pty.read(BoardFrame::frameLength, 2000).size() != BoardFrame::frameLength)
                return;
            pty.write(statusReply("0000000000000000"));
        }
    });
    QByteArray expected;
    QList<int> answered;
    for (int bed = 1; bed <= 16; ++bed) {
        const QString command = *BoardCommand::statusPoll(bed);
        ASSERT_TRUE(link.request(command, [&answered, bed](const std::optional<QString>& answer) {
            if (answer)
                answered << bed;
        }));
        expected += BoardFrame::frame(command);
    }
    // Handing sixteen requests over waits for none of them: all are still owed their results
    // (how long the hand-over takes is measured in bench_board).
    EXPECT_EQ(link.requestsInFlight(), 16);
    ASSERT_TRUE(waitUntil([&] { return link.requestsInFlight() == 0; }));
    device.join();
    QList<int> inOrder;
    for (int bed = 1; bed <= 16; ++bed)
        inOrder << bed;
    EXPECT_EQ(answered, inOrder);
    EXPECT_TRUE(pty.readFor(50).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return link.log().size() == 6 + 16; }));
    EXPECT_EQ(link.log().mid(6), QStringList(16, QStringLiteral("Передача прошла успешно")));
}

TEST_F(BoardLinkOnPty, ACommandThatIsNotSeventeenCharactersIsNeverSent) {
    bool called = false;
    EXPECT_FALSE(link.request(QStringLiteral("9010000000000000"), [&](auto&&) { called = true; }));
    EXPECT_FALSE(link.request(QStringLiteral("901000000000000000"), [&](auto&&) { called = true; }));
    EXPECT_TRUE(pty.readFor(100).isEmpty());
    EXPECT_FALSE(called);
}

TEST_F(BoardLinkOnPty, AReplyInTwoReadsIsJoined) {
    std::thread device([&] {
        if (pty.read(BoardFrame::frameLength, 2000) != BoardFrame::frame(BoardCommand::identify()))
            return;
        pty.write(identityReply.left(10));
        // The link reads the first ten bytes on their own: they are no reply yet.
        pty.waitUntilTaken();
        pty.write(identityReply.mid(10));
    });
    const RequestOutcome outcome = requestAndWait(link, BoardCommand::identify());
    device.join();
    ASSERT_TRUE(outcome.answer);
    EXPECT_EQ(*outcome.answer, QStringLiteral("0000000000000001"));
    EXPECT_EQ(link.boardAnswer(), QStringLiteral("0000000000000001"));
    EXPECT_EQ(link.rawReply(), identityReply);
    EXPECT_TRUE(pty.readFor(60).isEmpty()); // answered within the first period: no resend
}

TEST_F(BoardLinkOnPty, WithoutAReplyTheFrameGoesThreeTimesAndLateRepliesAreNotTheNextAnswer) {
    const QString command = *BoardCommand::statusPoll(3);
    const QByteArray frame = BoardFrame::frame(command);
    const RequestOutcome first = requestAndWait(link, command);
    EXPECT_TRUE(first.finished);
    EXPECT_FALSE(first.answer);
    EXPECT_GE(first.elapsedMs, 79);
    EXPECT_EQ(pty.readFor(50), frame + frame + frame); // the first and the two resends

    // The replies to those three frames come after the request gave up, each in a read of its
    // own.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pty.write(statusReply("0000000020600180")));
        ASSERT_TRUE(pty.waitUntilTaken());
    }
    const QString next = *BoardCommand::statusPoll(4);
    std::thread device([&] {
        if (pty.read(BoardFrame::frameLength, 2000) == BoardFrame::frame(next))
            pty.write(statusReply("0000000030330180"));
    });
    const RequestOutcome second = requestAndWait(link, next);
    device.join();
    ASSERT_TRUE(second.answer);
    EXPECT_EQ(*second.answer, QStringLiteral("0000000030330180"));
}

// A late reply still owed to the previous request and the current request's reply can arrive in
// one read: the late one is dropped and the current one answers, on its own text.
TEST_F(BoardLinkOnPty, ALateReplyJoinedToTheCurrentOneIsDroppedAndTheCurrentOneAnswers) {
    const QString first = *BoardCommand::statusPoll(1);
    std::thread device([&] {
        // Answers the first frame only after its resend, so the resend still owes a reply.
        if (pty.read(2 * BoardFrame::frameLength, 2000).size() == 2 * BoardFrame::frameLength)
            pty.write(statusReply("0000000020600180"));
    });
    const RequestOutcome answered = requestAndWait(link, first);
    device.join();
    ASSERT_TRUE(answered.answer);

    const QString second = *BoardCommand::statusPoll(2);
    std::thread joined([&] {
        if (pty.read(BoardFrame::frameLength, 2000) == BoardFrame::frame(second))
            pty.write(statusReply("0000000020600180") + statusReply("0000000030330180"));
    });
    const RequestOutcome outcome = requestAndWait(link, second);
    joined.join();
    ASSERT_TRUE(outcome.answer);
    EXPECT_EQ(*outcome.answer, QStringLiteral("0000000030330180"));
}

TEST_F(BoardLinkOnPty, AReplyAfterTheFirstResendStillCounts) {
    const QByteArray frame = BoardFrame::frame(BoardCommand::identify());
    // A device that answers only once it has seen the frame a second time.
    std::thread device([&] {
        if (pty.read(2 * frame.size(), 2000) == frame + frame)
            pty.write(identityReply);
    });
    const RequestOutcome outcome = requestAndWait(link, BoardCommand::identify());
    device.join();
    ASSERT_TRUE(outcome.answer);
    EXPECT_EQ(*outcome.answer, QStringLiteral("0000000000000001"));
    EXPECT_TRUE(pty.readFor(100).isEmpty()); // no third frame
}

namespace {

// One round of eight status polls against a board that answers late: each request goes twice and
// is answered on its first frame after the resend, so it still owes the reply to the resend.
// That reply comes while the next request waits. The answers the requests got (a request whose
// reply came later than the link waits, on a busy machine, gets none and ends the round) and the
// frames the board saw.
struct OwedRound {
    QList<std::optional<QString>> answers;
    QList<QByteArray> seen;
};

QString lateBoardAnswer(int bed) {
    return QStringLiteral("000000002%1").arg(60 * bed, 4, 10, QLatin1Char('0')) + QStringLiteral("180");
}

int bedOfRequest(int i) {
    return i % 4 + 1;
}

constexpr int owedRoundRequests = 8;

OwedRound runOwedRound() {
    OwedRound round;
    Pty pty;
    BoardLink link;
    if (!pty.isValid() || !link.openLink(pty.slavePath()))
        return round;
    const auto replyOf = [](int bed) {
        return statusReply(lateBoardAnswer(bed).toLatin1().constData());
    };
    std::atomic<bool> over{false};
    // The next frame, or what came of it once the round is over.
    const auto readFrame = [&] {
        QByteArray frame;
        while (frame.size() < BoardFrame::frameLength && !over)
            frame += pty.read(BoardFrame::frameLength - frame.size(), 10);
        return frame;
    };
    std::thread device([&] {
        for (int i = 0; i < owedRoundRequests; ++i) {
            const QByteArray first = readFrame();
            round.seen << first;
            if (first.size() != BoardFrame::frameLength)
                return;
            if (i > 0) {
                // The reply the previous request's resend is owed, in a read of its own.
                pty.write(replyOf(bedOfRequest(i - 1)));
                pty.waitUntilTaken();
            }
            const QByteArray resend = readFrame();
            round.seen << resend;
            if (resend != first)
                return;
            pty.write(replyOf(bedOfRequest(i)));
        }
    });
    for (int i = 0; i < owedRoundRequests && (round.answers.isEmpty() || round.answers.back()); ++i)
        round.answers << requestAndWait(link, *BoardCommand::statusPoll(bedOfRequest(i)), 20000).answer;
    // A round cut short leaves the device waiting for frames that never come.
    over = true;
    device.join();
    return round;
}

} // namespace

TEST(BoardLink, RepliesStillOwedAreDroppedSoEachRequestGetsItsOwn) {
    // No request ever takes another's reply for its answer. A slow machine can only make a reply
    // later than the link waits, so the request gets none; then the round is run again, until
    // one has every request answered.
    OwedRound round;
    QElapsedTimer deadline;
    deadline.start();
    do {
        round = runOwedRound();
        for (int i = 0; i < round.answers.size(); ++i) {
            if (round.answers[i]) {
                EXPECT_EQ(*round.answers[i], lateBoardAnswer(bedOfRequest(i))) << i;
            }
        }
        if (HasFailure())
            return;
    } while ((round.answers.size() < owedRoundRequests || !round.answers.back()) &&
             deadline.elapsed() < 30000);
    ASSERT_EQ(round.answers.size(), owedRoundRequests);
    ASSERT_TRUE(round.answers.back());
    ASSERT_EQ(round.seen.size(), 2 * owedRoundRequests);
    for (int i = 0; i < owedRoundRequests; ++i) {
        const QByteArray frame = BoardFrame::frame(*BoardCommand::statusPoll(bedOfRequest(i)));
        EXPECT_EQ(round.seen[2 * i], frame) << i;
        EXPECT_EQ(round.seen[2 * i + 1], frame) << i;
    }
}

TEST_F(BoardLinkOnPty, ReopeningDoesNotCountAReplyOwedByTheEarlierPort) {
    // The identification goes unanswered; its reply comes once the port was opened again.
    EXPECT_FALSE(requestAndWait(link, BoardCommand::identify()).answer);
    ASSERT_TRUE(link.openLink(pty.slavePath()));
    pty.readFor(20);
    ASSERT_TRUE(pty.write(identityReply));
    ASSERT_TRUE(pty.waitUntilTaken());
    EXPECT_FALSE(requestAndWait(link, BoardCommand::identify()).answer);
}

TEST_F(BoardLinkOnPty, ClosingEndsTheRequestsNotFinishedWithoutAnAnswer) {
    int noAnswer = 0;
    for (int i = 0; i < 3; ++i)
        link.request(BoardCommand::identify(),
                     [&](const std::optional<QString>& a) { noAnswer += a ? 0 : 1; });
    link.closeLink();
    // Every caller has heard by the time the link is closed, and once only.
    EXPECT_EQ(noAnswer, 3);
    EXPECT_EQ(link.requestsInFlight(), 0);

    // Opened afresh on the port it had, and working.
    ASSERT_TRUE(link.reopenLink());
    EXPECT_EQ(link.portName(), pty.slavePath());
    pty.readFor(50); // the frames the closed link had sent
    std::thread device([&] {
        if (pty.read(BoardFrame::frameLength, 2000).size() == BoardFrame::frameLength)
            pty.write(identityReply);
    });
    EXPECT_TRUE(requestAndWait(link, BoardCommand::identify()).answer);
    device.join();
    // Results the link thread still sent for the closed requests came before this answer, and
    // nobody heard them.
    EXPECT_EQ(noAnswer, 3);
    BoardLink neverOpened;
    EXPECT_FALSE(neverOpened.reopenLink());
}

TEST_F(BoardLinkOnPty, LogLinesReachTheUserInterfaceThreadInOrder) {
    QStringList delivered;
    bool onUiThread = true;
    QObject::connect(&link, &BoardLink::logLine, &link, [&](const QString& line) {
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        delivered.append(line);
    });
    // The opening's lines were queued already; the frames' lines come from the link thread.
    std::thread device([&] {
        for (int i = 0; i < 2; ++i)
            if (pty.read(BoardFrame::frameLength, 2000).size() == BoardFrame::frameLength)
                pty.write(identityReply);
    });
    requestAndWait(link, *BoardCommand::statusPoll(1));
    requestAndWait(link, *BoardCommand::statusPoll(2));
    device.join();
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 8; }));
    EXPECT_EQ(delivered,
              openingSteps(pty.slavePath()) + QStringList(2, QStringLiteral("Передача прошла успешно")));
    EXPECT_TRUE(onUiThread);
}

TEST(BoardLink, TheLogKeepsItsLatestThousandLines) {
    BoardSimProcess sim({}, BoardSimProcess::FrameLog::Off);
    ASSERT_TRUE(sim.isReady());
    BoardLink link;
    ASSERT_TRUE(link.openLink(sim.path()));
    const QString command = *BoardCommand::statusPoll(1);
    const int requests = BoardLink::maxLogLines + 100;
    int answered = 0;
    for (int i = 0; i < requests; ++i)
        ASSERT_TRUE(link.request(command, [&](const std::optional<QString>& a) { answered += a ? 1 : 0; }));
    ASSERT_TRUE(waitUntil([&] { return link.requestsInFlight() == 0; }, 30000));
    EXPECT_EQ(answered, requests);
    const QStringList log = link.log();
    EXPECT_EQ(log.size(), BoardLink::maxLogLines);
    EXPECT_EQ(log, QStringList(BoardLink::maxLogLines, QStringLiteral("Передача прошла успешно")));
}

TEST(BoardLink, ThePollGoesOnWhileTheScreenThreadIsLateAndTheMachineBusy) {
    // The poll's pattern (a command now and then before the status poll, the next tick only once
    // the poll's result is in) against the simulator, while this thread is held busy for random
    // spells and another thread takes a core: the board keeps answering, each answer well within
    // a generous deadline of the one before, and every request comes to an end.
    BoardSimProcess sim({}, BoardSimProcess::FrameLog::Off);
    ASSERT_TRUE(sim.isReady());
    BoardLink link;
    ASSERT_TRUE(link.openLink(sim.path()));
    std::mt19937 random(33);
    bool inFlight = false;
    int bed = 0;
    int answered = 0;
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (inFlight)
            return;
        if (random() % 4 == 0)
            link.request(*BoardCommand::startStop(bed % 4 + 1, random() % 2 == 0),
                         [](const std::optional<QString>&) {});
        bed = bed % 4 + 1;
        inFlight = true;
        link.request(*BoardCommand::statusPoll(bed), [&](const std::optional<QString>& answer) {
            inFlight = false;
            if (!answer)
                return;
            ++answered;
            sinceAnswer.restart();
        });
    });
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop) {
            volatile unsigned x = 0;
            for (unsigned i = 0; i < 100000; ++i)
                x = x + i;
        }
    });
    tick.start();
    constexpr int answersWanted = 40;
    while (answered < answersWanted && sinceAnswer.elapsed() < 20000) {
        QCoreApplication::processEvents();
        if (random() % 3 == 0) {
            const auto spell = static_cast<qint64>(random() % 250);
            QElapsedTimer held;
            held.start();
            while (held.elapsed() < spell) {
            }
        } else {
            QThread::msleep(1);
        }
    }
    stop = true;
    busy.join();
    tick.stop();
    EXPECT_GE(answered, answersWanted) << "no answer for 20 s";
    ASSERT_TRUE(waitUntil([&] { return link.requestsInFlight() == 0; }));
}
