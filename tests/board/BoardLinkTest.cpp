#include "board/BoardLink.h"
#include "board/BoardCommand.h"
#include "board/BoardFrame.h"

#include "support/BoardSimProcess.h"
#include "support/Printers.h"
#include "support/Pty.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <thread>

using namespace helvant;

namespace {

const QByteArray identityReply = ":NC-CV00"
                                 "0000000000000001"
                                 "5A\r";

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

    // Sends command and returns what reached the device side.
    QByteArray send(const QString& command) {
        link.setCurrentCommand(command);
        EXPECT_TRUE(link.sendFrame());
        return pty.read(BoardFrame::frameLength, 2000);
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

    // A request on the closed link goes nowhere and its wait gives up.
    link.setCurrentCommand(BoardCommand::identify());
    EXPECT_TRUE(link.sendFrame());
    EXPECT_FALSE(link.waitAnswer());
    EXPECT_EQ(link.log().size(), 2);
}

TEST_F(BoardLinkOnPty, FramesAreWrittenOnceEachInTheOrderSent) {
    QByteArray expected;
    for (int bed = 1; bed <= 16; ++bed) {
        const QString command = *BoardCommand::statusPoll(bed);
        link.setCurrentCommand(command);
        ASSERT_TRUE(link.sendFrame());
        expected += BoardFrame::frame(command);
    }
    EXPECT_EQ(pty.read(expected.size(), 2000), expected);
    EXPECT_TRUE(pty.readFor(50).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return link.log().size() == 6 + 16; }));
    EXPECT_EQ(link.log().mid(6), QStringList(16, QStringLiteral("Передача прошла успешно")));
}

TEST_F(BoardLinkOnPty, ACommandThatIsNotSeventeenCharactersIsNeverSent) {
    link.setCurrentCommand(QStringLiteral("9010000000000000"));
    EXPECT_FALSE(link.sendFrame());
    link.setCurrentCommand(QStringLiteral("901000000000000000"));
    EXPECT_FALSE(link.sendFrame());
    EXPECT_TRUE(pty.readFor(100).isEmpty());
}

TEST_F(BoardLinkOnPty, AReplyInTwoReadsIsJoined) {
    EXPECT_EQ(send(BoardCommand::identify()), BoardFrame::frame(BoardCommand::identify()));
    ASSERT_TRUE(pty.write(identityReply.left(10)));
    QThread::msleep(30);
    EXPECT_TRUE(link.awaitingAnswer()); // ten bytes are no reply yet
    ASSERT_TRUE(pty.write(identityReply.mid(10)));

    EXPECT_TRUE(link.waitAnswer());
    EXPECT_EQ(link.boardAnswer(), QStringLiteral("0000000000000001"));
    EXPECT_EQ(link.rawReply(), identityReply);
    EXPECT_TRUE(link.awaitingAnswer());
}

TEST_F(BoardLinkOnPty, WithoutAReplyTheFrameGoesThreeTimesAndALateReplyEndsTheNextWaitAtOnce) {
    const QString command = *BoardCommand::statusPoll(3);
    const QByteArray frame = BoardFrame::frame(command);
    EXPECT_EQ(send(command), frame);
    EXPECT_FALSE(link.waitAnswer());
    EXPECT_EQ(pty.readFor(100), frame + frame); // the two resends
    EXPECT_TRUE(link.awaitingAnswer());

    // The reply comes after the wait gave up. The next wait finds it at once, without sending.
    ASSERT_TRUE(pty.write(":NC-CV00"
                          "0000000020600180"
                          "00\r"));
    ASSERT_TRUE(waitUntil([&] { return !link.awaitingAnswer(); }));
    EXPECT_TRUE(link.waitAnswer());
    EXPECT_EQ(link.boardAnswer(), QStringLiteral("0000000020600180"));
    EXPECT_TRUE(pty.readFor(100).isEmpty());
    EXPECT_TRUE(link.awaitingAnswer());
}

TEST_F(BoardLinkOnPty, AReplyAfterTheFirstResendStillCounts) {
    const QByteArray frame = BoardFrame::frame(BoardCommand::identify());
    // A device that answers only once it has seen the frame a second time.
    std::thread device([&] {
        if (pty.read(2 * frame.size(), 2000) == frame + frame)
            pty.write(identityReply);
    });
    link.setCurrentCommand(BoardCommand::identify());
    ASSERT_TRUE(link.sendFrame());
    const bool answered = link.waitAnswer();
    device.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(link.boardAnswer(), QStringLiteral("0000000000000001"));
    EXPECT_TRUE(pty.readFor(100).isEmpty()); // no third frame
}

TEST_F(BoardLinkOnPty, ReopeningDoesNotCountAReplyThatCameBefore) {
    EXPECT_EQ(send(BoardCommand::identify()), BoardFrame::frame(BoardCommand::identify()));
    ASSERT_TRUE(pty.write(identityReply));
    ASSERT_TRUE(waitUntil([&] { return !link.awaitingAnswer(); }));

    ASSERT_TRUE(link.openLink(pty.slavePath()));
    EXPECT_TRUE(link.awaitingAnswer());
    EXPECT_FALSE(link.waitAnswer());
}

TEST_F(BoardLinkOnPty, LogLinesReachTheUserInterfaceThreadInOrder) {
    QStringList delivered;
    bool onUiThread = true;
    QObject::connect(&link, &BoardLink::logLine, &link, [&](const QString& line) {
        onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        delivered.append(line);
    });
    // The opening's lines were queued already; the frames' lines come from the link thread.
    send(*BoardCommand::statusPoll(1));
    send(*BoardCommand::statusPoll(2));
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 8; }));
    EXPECT_EQ(delivered,
              openingSteps(pty.slavePath()) + QStringList(2, QStringLiteral("Передача прошла успешно")));
    EXPECT_TRUE(onUiThread);
}

TEST_F(BoardLinkOnPty, TheLogKeepsItsLatestThousandLines) {
    const QString command = *BoardCommand::statusPoll(1);
    link.setCurrentCommand(command);
    const int frames = BoardLink::maxLogLines + 100;
    QByteArray received;
    for (int i = 0; i < frames; ++i) {
        ASSERT_TRUE(link.sendFrame());
        // Keep the line drained so the writer never waits on a full pseudo-terminal.
        received += pty.readFor(0);
    }
    received += pty.read(frames * BoardFrame::frameLength - received.size(), 5000);
    EXPECT_EQ(received.size(), frames * BoardFrame::frameLength);
    ASSERT_TRUE(waitUntil([&] { return !link.log().contains(QStringLiteral("Порт открыт успешно")); }, 5000));
    const QStringList log = link.log();
    EXPECT_EQ(log.size(), BoardLink::maxLogLines);
    EXPECT_EQ(log, QStringList(BoardLink::maxLogLines, QStringLiteral("Передача прошла успешно")));
}
