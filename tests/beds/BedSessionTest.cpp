// A whole session against the board simulator: load, start, tan, cool, idle.
#include "beds/BedPoll.h"
#include "beds/ui/BedPanel.h"
#include "board/BoardCommand.h"
#include "board/BoardLink.h"
#include "board/BoardRequester.h"
#include "core/AppContext.h"
#include "core/InstallSettings.h"

#include "support/BoardSimProcess.h"
#include "support/PollTicks.h"
#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace helvant;

// Sets a one-minute session on the simulated bed, presses the panel's Start button, and waits for
// the countdown label to show each stage in turn. A stage counts as reached when the label's
// prefix changes, so the checks do not depend on exact timing.
TEST(BedSession, PanelFollowsTheBoardThroughASession) {
    // The bed's clock moves two seconds with every frame: a minute of tanning and one of cooling
    // take thirty frames each, however busy the machine is.
    BoardSimProcess sim({QStringLiteral("--seconds-per-frame"), QStringLiteral("2")});
    // Everything after this needs the simulator's port, so the test stops here instead of failing
    // every later step.
    ASSERT_TRUE(sim.isReady());
    TempDatabase tmp;
    InstallSettings settings(tmp.dir.path());
    AppContext ctx(*tmp.db, tmp.clock, settings);
    BoardLink link;
    ASSERT_TRUE(link.openLink(sim.path()));
    BoardLinkRequester requester(link);
    BedPoll poll(ctx, requester);
    BedPanel panel(1);
    // The panel only emits the bed number. Wiring that to requestStartStop lets the simulated
    // mouse click below reach the board through the poll.
    QObject::connect(&panel, &BedPanel::startClicked, [&](int bed) { poll.requestStartStop(bed); });

    // The context is filled in the way a sale leaves it: the board is present, there is one bed,
    // and one minute is sold. The set-time command waits in the pending slot for the poll to send.
    ctx.boardPresent = true;
    ctx.bedCount = 1;
    ctx.bedMinutes[1] = 1;
    ASSERT_TRUE(ctx.pendingCommand.set(*BoardCommand::setTime(1, 60, 60))); // as a sale queues it

    // Each polled status becomes the panel's display, using the sold minutes and cancel flag from
    // the context. The labels checked below therefore follow whatever state the simulator reports.
    poll.setPolledHandler([&](const BedPoll::Polled& polled) {
        panel.showDisplay(bedDisplay(polled.status, ctx.bedMinutes[1], ctx.bedCancelAllowed[1]));
    });
    // shows(prefix) ticks the poll until the countdown text starts with prefix. It returns
    // tickUntil's result, which the ASSERTs turn into a stop if that stage never comes.
    auto shows = [&](const QString& prefix) {
        return tickUntil(poll, [&] { return panel.countdownLabel()->text().startsWith(prefix); });
    };

    ASSERT_TRUE(shows(QStringLiteral("ожидание")));
    // While waiting, the label shows the whole loaded minute, 01:00, out of the 1 minute in
    // ctx.bedMinutes[1], and the bar has not moved.
    EXPECT_EQ(panel.countdownLabel()->text(), QStringLiteral("ожидание 01:00 из 1 мин"));
    EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Старт"));
    EXPECT_TRUE(panel.startButton()->isEnabled());
    EXPECT_EQ(panel.progressBar()->value(), 0);

    // The click emits startClicked(1), which requests the start. Tanning then runs 60 bed seconds,
    // which is thirty frames at two seconds each.
    QTest::mouseClick(panel.startButton(), Qt::LeftButton);
    ASSERT_TRUE(shows(QStringLiteral("загар")));
    EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Стоп"));
    ASSERT_TRUE(shows(QStringLiteral("охлаждение")));
    // During cooling the button is disabled, so a click can neither stop nor restart the bed.
    EXPECT_FALSE(panel.startButton()->isEnabled());
    // At idle the countdown reads 00:00, the bar is full, the button says the session is over, and
    // the context no longer marks bed 1 as busy.
    ASSERT_TRUE(shows(QStringLiteral("простой")));
    EXPECT_EQ(panel.countdownLabel()->text(), QStringLiteral("простой 00:00 из 1 мин"));
    EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Сеанс окончен"));
    EXPECT_EQ(panel.progressBar()->value(), 100);
    EXPECT_FALSE(ctx.bedBusy[1]);
}

// Four beds are preloaded as waiting, and the poll is ticked every 100 ms while the board delays
// each reply. Late replies must still be matched to the bed they were asked for.
TEST(BedSession, EveryPanelShowsItsOwnBedWhenTheBoardAnswersLate) {
    // Later than one wait period: each poll goes twice and two replies come for it.
    for (const char* delay : {"45", "60", "70"}) {
        SCOPED_TRACE(delay);
        // Four beds waiting with 1, 2, 3 and 4 minutes loaded.
        QStringList options{QStringLiteral("--delay-ms"), QString::fromUtf8(delay)};
        for (int bed = 1; bed <= 4; ++bed)
            options << QStringLiteral("--state") << QStringLiteral("%1=2,%2,180").arg(bed).arg(60 * bed);
        BoardSimProcess sim(options);
        ASSERT_TRUE(sim.isReady());
        TempDatabase tmp;
        InstallSettings settings(tmp.dir.path());
        AppContext ctx(*tmp.db, tmp.clock, settings);
        BoardLink link;
        ASSERT_TRUE(link.openLink(sim.path()));
        BoardLinkRequester requester(link);
        BedPoll poll(ctx, requester);
        ctx.boardPresent = true;
        ctx.bedCount = 4;
        std::vector<std::unique_ptr<BedPanel>> panels;
        for (int bed = 1; bed <= 4; ++bed)
            panels.push_back(std::make_unique<BedPanel>(bed));
        QList<BedPoll::Polled> polled;
        poll.setPolledHandler([&](const BedPoll::Polled& p) {
            polled.append(p);
            // p.bed counts from 1, so bed 1 goes to panels[0]. Zero minutes are passed because
            // nothing was sold, which is why every label ends in "0 мин".
            panels[static_cast<std::size_t>(p.bed - 1)]->showDisplay(bedDisplay(p.status, 0, false));
        });
        // A real timer keeps ticks coming every 100 ms while replies are late, which is what makes
        // a poll go out again before its answer arrives.
        QTimer timer1;
        timer1.setInterval(100);
        QObject::connect(&timer1, &QTimer::timeout, [&] { poll.tick(); });
        timer1.start();
        // Every bed answered twice.
        const bool answered = waitUntil([&] { return polled.size() >= 8; });
        timer1.stop();
        // The answers are checked only after the timer stops and the poll has nothing in flight,
        // so the frames and replies examined below are settled.
        ASSERT_TRUE(waitUntil([&] { return !poll.inFlight(); }));

        ASSERT_TRUE(answered) << polled.size() << " answers";
        for (const BedPoll::Polled& p : polled)
            EXPECT_EQ(p.status, (BedStatus{BedState::Waiting, 60 * p.bed, 180})) << "bed " << p.bed;
        for (int bed = 1; bed <= 4; ++bed)
            EXPECT_EQ(panels[static_cast<std::size_t>(bed - 1)]->countdownLabel()->text(),
                      QStringLiteral("ожидание 0%1:00 из 0 мин").arg(bed));
        // The board saw the beds in turn from bed 2, each poll once, or again after each period
        // its reply was later than.
        const QStringList frames = sim.loggedFrames();
        QStringList polls;
        QList<int> sends;
        // Frames are grouped by their third space-separated section, the command. A repeat of the
        // previous command is counted as a resend, up to three sends, after which it starts a new
        // group. For example, A A A A B gives A(3), A(1), B(1).
        for (const QString& frame : frames) {
            const QString command = frame.section(QLatin1Char(' '), 2, 2);
            if (!polls.isEmpty() && polls.back() == command && sends.back() < 3) {
                ++sends.back();
                continue;
            }
            polls << command;
            sends << 1;
        }
        ASSERT_GE(polls.size(), 4);
        // Group i must be the poll of bed (i+1)%4+1, so the order runs 2, 3, 4, 1, 2 and so on;
        // for example, i=2 gives 3%4+1=4.
        for (int i = 0; i < polls.size(); ++i) {
            EXPECT_EQ(polls[i], *BoardCommand::statusPoll((i + 1) % 4 + 1)) << i;
        }
    }
}
