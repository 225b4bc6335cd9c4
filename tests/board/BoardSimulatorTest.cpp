#include "board/BoardAnswer.h"
#include "board/BoardCommand.h"
#include "board/BoardFrame.h"
#include "board/BoardLink.h"

#include "support/BoardRequests.h"
#include "support/BoardSimProcess.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <optional>
#include <vector>

using namespace helvant;

namespace {

// The link to one simulator, with the requests the program makes.
class Simulator : public ::testing::Test {
protected:
    void start(const QStringList& options = {}) {
        sim = std::make_unique<BoardSimProcess>(options);
        ASSERT_TRUE(sim->isReady());
        ASSERT_TRUE(link.openLink(sim->path()));
    }

    // Sends command as the poll does until the board answers it; the answer, or nothing when
    // none came for 20 s. On a busy machine a reply can come later than the link waits for it;
    // every command here leaves the board as it is when sent again.
    std::optional<QString> request(const std::optional<QString>& command) {
        if (!command)
            return std::nullopt;
        std::optional<QString> answer;
        waitUntil([&] { return (answer = requestAndWait(link, *command).answer).has_value(); });
        return answer;
    }

    std::optional<BedStatus> status(int bed) {
        const auto answer = request(BoardCommand::statusPoll(bed));
        return answer ? BoardAnswer::decodeStatus(*answer) : std::nullopt;
    }

    // Polls bed until it reports state; the status then.
    std::optional<BedStatus> waitForState(int bed, BedState state, int timeoutMs = 20000) {
        std::optional<BedStatus> s;
        waitUntil([&] { return (s = status(bed)) && s->state == state; }, timeoutMs);
        return s && s->state == state ? s : std::nullopt;
    }

    std::unique_ptr<BoardSimProcess> sim;
    BoardLink link;
};

} // namespace

TEST_F(Simulator, AStatusPollOfALoadedBedShowsItWaitingWithItsTimes) {
    start();
    EXPECT_EQ(status(4), (BedStatus{BedState::Idle, 0, 0}));
    ASSERT_TRUE(request(BoardCommand::setTime(4, 300, 180)));

    const auto answer = request(BoardCommand::statusPoll(4));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QStringLiteral("0000000020300180"));
    EXPECT_EQ(link.rawReply().size(), 27);
    EXPECT_TRUE(link.rawReply().endsWith('\r'));
    // The other beds are untouched.
    EXPECT_EQ(status(5), (BedStatus{BedState::Idle, 0, 0}));
}

TEST_F(Simulator, ASessionRunsFromWaitingThroughTanningAndCoolingToIdle) {
    // The beds' clocks move a second with every frame, so the session's course does not depend
    // on how soon the polls come.
    start({QStringLiteral("--seconds-per-frame"), QStringLiteral("1")});
    ASSERT_TRUE(request(BoardCommand::setTime(2, 20, 30)));
    EXPECT_EQ(status(2), (BedStatus{BedState::Waiting, 20, 30}));
    ASSERT_TRUE(request(BoardCommand::start(2)));

    const auto tanning = status(2);
    ASSERT_TRUE(tanning);
    EXPECT_EQ(tanning->state, BedState::Tanning);
    EXPECT_LE(tanning->tanningLeft, 20);
    EXPECT_GT(tanning->tanningLeft, 0);

    // 20 s of tanning and 30 s of cooling take some fifty polls.
    const auto cooling = waitForState(2, BedState::Cooling);
    ASSERT_TRUE(cooling);
    EXPECT_EQ(cooling->tanningLeft, 0);
    EXPECT_LE(cooling->coolingLeft, 30);
    EXPECT_TRUE(waitForState(2, BedState::Idle));
}

TEST_F(Simulator, StopAndAZeroTanningStartGoStraightToCooling) {
    start();
    // Stop while tanning: the loaded cooling time runs.
    ASSERT_TRUE(request(BoardCommand::setTime(7, 600, 120)));
    ASSERT_TRUE(request(BoardCommand::start(7)));
    EXPECT_EQ(status(7)->state, BedState::Tanning);
    ASSERT_TRUE(request(BoardCommand::stop(7)));
    EXPECT_EQ(status(7), (BedStatus{BedState::Cooling, 0, 120}));

    // A cancellation loads no tanning time and starts: the bed cools for the loaded time.
    ASSERT_TRUE(request(BoardCommand::setTime(8, 0, 60)));
    ASSERT_TRUE(request(BoardCommand::start(8)));
    EXPECT_EQ(status(8), (BedStatus{BedState::Cooling, 0, 60}));

    // ... and with no cooling time either it is idle at once.
    ASSERT_TRUE(request(BoardCommand::setTime(9, 0, 0)));
    ASSERT_TRUE(request(BoardCommand::start(9)));
    EXPECT_EQ(status(9), (BedStatus{BedState::Idle, 0, 0}));

    // Start for an idle bed and stop for a waiting one change nothing.
    ASSERT_TRUE(request(BoardCommand::start(10)));
    EXPECT_EQ(status(10), (BedStatus{BedState::Idle, 0, 0}));
    ASSERT_TRUE(request(BoardCommand::setTime(11, 60, 60)));
    ASSERT_TRUE(request(BoardCommand::stop(11)));
    EXPECT_EQ(status(11), (BedStatus{BedState::Waiting, 60, 60}));
}

TEST_F(Simulator, LogsEveryFrameAndMarksAWrongChecksumWhichItDoesNotAnswer) {
    start();
    ASSERT_TRUE(request(BoardCommand::statusPoll(16)));
    link.closeLink();
    // The poll went once, or more often when its reply was late on a busy machine.
    const auto polls = static_cast<int>(link.log().count(QStringLiteral("Передача прошла успешно")));
    ASSERT_GE(polls, 1);

    // A frame with its checksum spoilt, written past the program's link.
    const int fd = ::open(sim->path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    QByteArray bad = BoardFrame::frame(*BoardCommand::statusPoll(1));
    bad[24] = 'F';
    bad[25] = 'F';
    ASSERT_EQ(::write(fd, bad.constData(), static_cast<size_t>(bad.size())), bad.size());
    const QStringList frames = sim->waitForFrames(polls + 1);
    pollfd answer{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&answer, 1, 150), 0) << "a frame with a wrong checksum was answered";
    ::close(fd);

    ASSERT_EQ(frames.size(), polls + 1);
    // "2026-03-05 10:00:00.123 91600000000000000 97"
    const QRegularExpression line(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (\d{17}) ([0-9A-F]{2})(.*)$)"));
    const auto good = line.match(frames.at(0));
    ASSERT_TRUE(good.hasMatch()) << frames.at(0).toStdString();
    EXPECT_EQ(good.captured(1), QStringLiteral("91600000000000000"));
    EXPECT_EQ(good.captured(2), QStringLiteral("97"));
    EXPECT_TRUE(good.captured(3).isEmpty());
    const auto spoilt = line.match(frames.last());
    ASSERT_TRUE(spoilt.hasMatch()) << frames.last().toStdString();
    EXPECT_EQ(spoilt.captured(2), QStringLiteral("FF"));
    EXPECT_EQ(spoilt.captured(3), QStringLiteral(" wrong checksum, expected 91"));
}

TEST_F(Simulator, BedsStartInTheStatesGivenAndTheBoardFallsSilentWhenTold) {
    // The beds' clocks stand, so the states are read exactly as given.
    start({QStringLiteral("--state"), QStringLiteral("3=3,330,180"), QStringLiteral("--state"),
           QStringLiteral("5=2,600,120"), QStringLiteral("--state"), QStringLiteral("6=1,0,90"),
           QStringLiteral("--seconds-per-frame"), QStringLiteral("0"), QStringLiteral("--silent-after"),
           QStringLiteral("3")});
    // The simulator's clock started before this one.
    QElapsedTimer sinceStart;
    sinceStart.start();
    EXPECT_EQ(status(3), (BedStatus{BedState::Tanning, 330, 180}));
    EXPECT_EQ(status(5), (BedStatus{BedState::Waiting, 600, 120}));
    EXPECT_EQ(status(6), (BedStatus{BedState::Cooling, 0, 90}));
    EXPECT_EQ(status(1), (BedStatus{BedState::Idle, 0, 0}));

    // Once its three seconds are over the board still takes the frames in but answers none. Its
    // silence is set by time, so time has to pass here; an unanswered request before that could
    // be a late reply on a busy machine.
    ASSERT_TRUE(waitUntil([&] { return sinceStart.elapsed() >= 3000; }));
    EXPECT_FALSE(requestAndWait(link, *BoardCommand::statusPoll(5)).answer);
    const auto sent = static_cast<int>(link.log().count(QStringLiteral("Передача прошла успешно")));
    const QStringList frames = sim->waitForFrames(sent);
    ASSERT_EQ(frames.size(), sent);
    for (const QString& frame : frames.mid(sent - 3))
        EXPECT_TRUE(frame.contains(*BoardCommand::statusPoll(5))) << frame.toStdString();
}

TEST(SimulatorOptions, AStateOutOfRangeIsRefused) {
    for (const char* state : {"17=0,0,0", "1=4,0,0", "1=2,10,1000", "1=2,10", "x"}) {
        QProcess sim;
        sim.start(QStringLiteral(HELVANT_BOARD_SIM), {QStringLiteral("--state"), QString::fromUtf8(state)});
        ASSERT_TRUE(sim.waitForFinished(5000)) << state;
        EXPECT_EQ(sim.exitCode(), 2) << state;
    }
}
