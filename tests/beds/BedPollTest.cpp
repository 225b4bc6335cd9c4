#include "beds/BedPoll.h"

#include "board/BoardRequester.h"
#include "core/AppContext.h"
#include "core/InstallSettings.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>
#include <utility>

using namespace helvant;

namespace {

// A board that answers status polls from a table and records every command it got.
// Answers at once unless held; held answers go out by release().
class ScriptedBoard : public BoardRequester {
public:
    bool request(const QString& command, AnswerHandler done) override {
        commands << command;
        std::optional<QString> answer;
        if (!silent && command.startsWith(QLatin1Char('9'))) {
            const int bed = command.mid(1, 2).toInt();
            answer = QStringLiteral("00000000") + states.value(bed, QStringLiteral("00000000"));
        } else if (!silent) {
            answer = QStringLiteral("0000000000000000");
        }
        if (hold) {
            held.append([done, answer] { done(answer); });
            heldDone.append(done);
        } else
            done(answer);
        return true;
    }
    bool linkLost() const override { return lost; }
    void release() {
        heldDone.clear();
        const auto answers = std::exchange(held, {});
        for (const auto& a : answers)
            a();
    }
    // The held requests end without an answer, as when the link is closed under them.
    void drop() {
        held.clear();
        const auto handlers = std::exchange(heldDone, {});
        for (const auto& done : handlers)
            done(std::nullopt);
    }
    QList<int> polledBeds() const {
        QList<int> beds;
        for (const QString& c : commands)
            if (c.startsWith(QLatin1Char('9')))
                beds << c.mid(1, 2).toInt();
        return beds;
    }
    QStringList commands;
    QMap<int, QString> states; // characters 9-16 of the answer
    bool silent = false;
    bool hold = false;
    QList<std::function<void()>> held;
    QList<AnswerHandler> heldDone;
    bool lost = false;
};

class BedPollTest : public ::testing::Test {
protected:
    BedPollTest() : settings(tmp.dir.path()), ctx(*tmp.db, tmp.clock, settings), poll(ctx, board) {
        ctx.boardPresent = true;
        poll.setPolledHandler([this](const BedPoll::Polled& p) { polled.append(p); });
    }
    // One tick; the bed it polled when its answer came.
    std::optional<BedPoll::Polled> tick() {
        const auto before = polled.size();
        poll.tick();
        if (polled.size() == before)
            return std::nullopt;
        return polled.back();
    }
    TempDatabase tmp;
    InstallSettings settings;
    AppContext ctx;
    ScriptedBoard board;
    BedPoll poll;
    QList<BedPoll::Polled> polled;
};

} // namespace

TEST_F(BedPollTest, PollsOneBedPerTickInTurn) {
    ctx.bedCount = 3;
    for (int i = 0; i < 7; ++i)
        tick();
    EXPECT_EQ(board.polledBeds(), (QList<int>{2, 3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(board.commands.first(), QStringLiteral("90200000000000000"));

    // Fewer beds while the cursor stands beyond them: the next tick starts again at bed 1.
    ctx.bedCount = 9;
    while (poll.pollCursor() != 7)
        tick();
    ctx.bedCount = 4;
    const auto polled = tick();
    ASSERT_TRUE(polled.has_value());
    EXPECT_EQ(polled->bed, 1);
}

TEST_F(BedPollTest, NoBoardNoAnswerOrNonsenseChangeNothing) {
    ctx.bedCount = 2;
    ctx.boardPresent = false;
    EXPECT_FALSE(tick().has_value());
    EXPECT_TRUE(board.commands.isEmpty());

    ctx.boardPresent = true;
    ctx.bedState[2] = 3;
    board.silent = true;
    EXPECT_FALSE(tick().has_value());
    EXPECT_EQ(ctx.bedState[2], 3);

    board.silent = false;
    for (const char* nonsense : {"40330180", "3033x180", "3"}) {
        board.states[1] = QString::fromUtf8(nonsense);
        board.states[2] = QString::fromUtf8(nonsense);
        EXPECT_FALSE(tick().has_value()) << nonsense;
    }
    EXPECT_EQ(ctx.bedState[2], 3);
}

TEST_F(BedPollTest, AnswersUpdateRunStateAndDisplay) {
    ctx.bedCount = 1;
    ctx.bedMinutes[1] = 10;
    ctx.bedBusy[1] = true;
    ctx.bedCancelAllowed[1] = true;
    struct Case {
        const char* answer;
        const char* caption;
        bool startEnabled;
        bool resetEnabled;
        const char* countdown;
        int progress;
    };
    const Case cases[] = {
        {"30330180", "Стоп", true, false, "загар 05:30 из 10 мин", 45},
        {"10000090", "Охлаждение", false, true, "охлаждение 01:30 из 10 мин", 50},
        {"20600180", "Старт", true, true, "ожидание 10:00 из 10 мин", 0},
        {"00000000", "Сеанс окончен", false, true, "простой 00:00 из 10 мин", 100},
    };
    for (const auto& c : cases) {
        board.states[1] = QString::fromUtf8(c.answer);
        const auto polled = tick();
        ASSERT_TRUE(polled.has_value()) << c.answer;
        const BedDisplay d = bedDisplay(polled->status, ctx.bedMinutes[1], ctx.bedCancelAllowed[1]);
        EXPECT_EQ(d.startCaption, QString::fromUtf8(c.caption)) << c.answer;
        EXPECT_EQ(d.startEnabled, c.startEnabled) << c.answer;
        EXPECT_EQ(d.resetEnabled, c.resetEnabled) << c.answer;
        EXPECT_EQ(d.countdown, QString::fromUtf8(c.countdown)) << c.answer;
        EXPECT_EQ(d.progress, c.progress) << c.answer;
    }
    EXPECT_FALSE(ctx.bedBusy[1]); // back to idle
    EXPECT_EQ(ctx.bedState[1], 0);
    // After a restart nothing was sold: "из 0 мин" and no progress except in cooling.
    EXPECT_EQ(bedDisplay(BedStatus{BedState::Tanning, 120, 0}, 0, false).progress, 0);
    EXPECT_EQ(bedDisplay(BedStatus{BedState::Cooling, 0, 90}, 0, false).countdown,
              QStringLiteral("охлаждение 01:30 из 0 мин"));
}

TEST_F(BedPollTest, StartButtonQueuesOneCommandTheLatestWins) {
    ctx.bedCount = 3;
    ctx.bedState[1] = 1; // cooling: nothing to do
    poll.requestStartStop(1);
    EXPECT_TRUE(ctx.pendingCommand.isEmpty());

    ctx.bedState[2] = 2; // waiting
    ctx.bedState[3] = 3; // tanning
    poll.requestStartStop(2);
    poll.requestStartStop(3);
    tick();
    EXPECT_EQ(board.commands.first(), QStringLiteral("80300000000000000")); // stop bed 3, only
    EXPECT_TRUE(board.commands[1].startsWith(QLatin1Char('9')));
    EXPECT_TRUE(ctx.pendingCommand.isEmpty());

    board.commands.clear();
    ctx.bedState[2] = 2; // the tick above polled bed 2 as idle
    poll.requestStartStop(2);
    board.silent = true; // an unanswered command is dropped all the same
    tick();
    EXPECT_EQ(board.commands.first(), QStringLiteral("80200000000000001"));
    EXPECT_TRUE(ctx.pendingCommand.isEmpty());

    ctx.boardPresent = false;
    poll.requestStartStop(2);
    EXPECT_TRUE(ctx.pendingCommand.isEmpty());
}

TEST_F(BedPollTest, ATickWhileTheLastOneIsStillOutLeavesItsTurnToTheNext) {
    ctx.bedCount = 3;
    board.hold = true;
    ASSERT_TRUE(ctx.pendingCommand.set(QStringLiteral("80200000000000001")));
    tick();
    EXPECT_TRUE(poll.inFlight());
    ASSERT_TRUE(ctx.pendingCommand.set(QStringLiteral("80300000000000000")));
    tick(); // the answers of the first tick are not in yet: nothing is sent
    tick();
    EXPECT_EQ(board.commands,
              (QStringList{QStringLiteral("80200000000000001"), QStringLiteral("90200000000000000")}));
    board.release();
    EXPECT_FALSE(poll.inFlight());
    ASSERT_EQ(polled.size(), 1);
    EXPECT_EQ(polled.back().bed, 2);
    // The command queued meanwhile goes first at the next tick, then the next bed.
    tick();
    EXPECT_EQ(board.commands.mid(2),
              (QStringList{QStringLiteral("80300000000000000"), QStringLiteral("90300000000000000")}));
}

TEST_F(BedPollTest, AColsolBeyondSixteenPollsTheSixteenBedsInTurn) {
    ctx.bedCount = 1000;
    for (int i = 0; i < 32; ++i)
        tick();
    const QList<int> beds = board.polledBeds();
    ASSERT_EQ(beds.size(), 32);
    for (int bed = 1; bed <= 16; ++bed)
        EXPECT_EQ(beds.count(bed), 2) << bed;
    // Nor fewer than one bed.
    board.commands.clear();
    ctx.bedCount = 0;
    tick();
    tick();
    EXPECT_EQ(board.polledBeds(), (QList<int>{1, 1}));
}

TEST_F(BedPollTest, AfterARestartABedTheBoardStillRunsIsBusyAndTodaysWaitingSaleMayBeCancelled) {
    const struct {
        int bed;
        const char* answer;
        const char* recordDate;
        const char* recordMinutes;
        bool busy;
        int minutes;
        bool cancellable;
        const char* why;
    } cases[] = {
        {1, "20600180", "16.12.2026", "10", true, 10, true, "waiting with today's sale"},
        {2, "20600180", "15.12.2026", "10", true, 0, false, "yesterday's record tells nothing"},
        {3, "30300180", "16.12.2026", "10", true, 0, false, "tanning: busy, not cancellable"},
        {4, "10000090", "16.12.2026", "10", true, 0, false, "cooling is busy too"},
        {5, "00000000", "16.12.2026", "10", false, 0, false, "idle"},
        {6, "20600180", "16.12.2026", "0", true, 0, false, "the record is of a sale of goods only"},
    };
    ctx.bedCount = 6;
    for (const auto& c : cases) {
        board.states[c.bed] = QString::fromUtf8(c.answer);
        tmp.db->exec(
            QStringLiteral("UPDATE \"ИнформацияДляСброса\" SET \"Дата\" = ?, \"Минуты\" = ? WHERE \"№\" = ?"),
            {QString::fromUtf8(c.recordDate), QString::fromUtf8(c.recordMinutes), c.bed});
    }
    for (int i = 0; i < ctx.bedCount; ++i)
        ASSERT_TRUE(tick().has_value());
    for (const auto& c : cases) {
        EXPECT_EQ(ctx.bedBusy[c.bed], c.busy) << c.why;
        EXPECT_EQ(ctx.bedMinutes[c.bed], c.minutes) << c.why;
        EXPECT_EQ(ctx.bedCancelAllowed[c.bed], c.cancellable) << c.why;
    }

    // Cancelled in this run while the board still reports waiting: the record is not read again.
    ctx.bedCancelAllowed[1] = false;
    ctx.bedBusy[1] = false;
    for (int i = 0; i < ctx.bedCount; ++i)
        tick();
    EXPECT_FALSE(ctx.bedCancelAllowed[1]);
    EXPECT_TRUE(ctx.bedBusy[1]);
}

TEST_F(BedPollTest, EveryWaitingBedSoldTodayMayBeCancelledWhicheverThePollReachedBeforeTheInitialisation) {
    // Four beds waiting with today's sales after a restart; the initialisation clears the
    // cancel flags after the poll has heard from none, some or all of them, whatever the order.
    const QString today = QStringLiteral("16.12.2026");
    for (int answersBefore = 0; answersBefore <= 5; ++answersBefore) {
        for (int firstBed = 1; firstBed <= 4; ++firstBed) {
            TempDatabase db;
            AppContext c(*db.db, db.clock, settings);
            c.boardPresent = true;
            c.bedCount = 4;
            ScriptedBoard b;
            BedPoll p(c, b);
            for (int bed = 1; bed <= 4; ++bed) {
                b.states[bed] = QLatin1Char('2') +
                                QString::number(60 * bed).rightJustified(4, QLatin1Char('0')) +
                                QStringLiteral("180");
                db.db->exec(QStringLiteral("UPDATE \"ИнформацияДляСброса\" SET \"Дата\" = ?, \"Минуты\" = ? "
                                           "WHERE \"№\" = ?"),
                            {today, bed, bed});
            }
            // Move the cursor so that the poll begins at firstBed, with answers nobody hears.
            b.silent = true;
            while (p.pollCursor() % 4 + 1 != firstBed)
                p.tick();
            b.silent = false;
            for (int i = 0; i < answersBefore; ++i)
                p.tick();
            c.bedCancelAllowed.fill(false); // as the main window's initialisation does
            p.cancelFlagsCleared();
            for (int i = 0; i < 4; ++i)
                p.tick();
            for (int bed = 1; bed <= 4; ++bed) {
                EXPECT_TRUE(c.bedCancelAllowed[bed])
                    << "bed " << bed << ", first " << firstBed << ", " << answersBefore << " answers before";
                EXPECT_EQ(c.bedMinutes[bed], bed);
            }
            // Later runs of the initialisation clear every bed alike.
            c.bedCancelAllowed.fill(false);
            p.cancelFlagsCleared();
            for (int i = 0; i < 4; ++i)
                p.tick();
            for (int bed = 1; bed <= 4; ++bed)
                EXPECT_FALSE(c.bedCancelAllowed[bed]) << bed;
        }
    }
}

TEST_F(BedPollTest, WhileTheLinkIsLostTheCommandWaitsForTheBoardToAnswerAgain) {
    ctx.bedCount = 2;
    const QString setTime = QStringLiteral("70100000000060180");
    ASSERT_TRUE(ctx.pendingCommand.set(setTime));
    board.lost = true;
    tick();
    EXPECT_EQ(board.polledBeds(), (QList<int>{2}));
    EXPECT_EQ(board.commands.size(), 1); // the poll only
    EXPECT_EQ(ctx.pendingCommand.peek(), setTime);

    // A command handed over before the loss and ended by it (the link opened afresh) waits again.
    board.commands.clear();
    board.lost = false;
    board.hold = true;
    tick();
    ASSERT_EQ(board.commands.first(), setTime);
    EXPECT_TRUE(ctx.pendingCommand.isEmpty());
    board.lost = true;
    board.drop();
    EXPECT_EQ(ctx.pendingCommand.peek(), setTime);
    EXPECT_FALSE(poll.inFlight());

    // The board answers again: the next tick sends it, and once answered it is gone.
    board.hold = false;
    board.commands.clear();
    board.lost = false;
    tick();
    EXPECT_EQ(board.commands.first(), setTime);
    EXPECT_TRUE(ctx.pendingCommand.isEmpty());

    // Without a loss an unanswered command is dropped, and a newer one is never replaced.
    board.hold = true;
    ASSERT_TRUE(ctx.pendingCommand.set(setTime));
    tick();
    board.drop();
    EXPECT_TRUE(ctx.pendingCommand.isEmpty());
    ASSERT_TRUE(ctx.pendingCommand.set(setTime));
    tick();
    const QString newer = QStringLiteral("80100000000000001");
    ASSERT_TRUE(ctx.pendingCommand.set(newer));
    board.lost = true;
    board.drop();
    EXPECT_EQ(ctx.pendingCommand.peek(), newer);
}
