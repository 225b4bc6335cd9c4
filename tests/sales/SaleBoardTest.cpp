// A sale of minutes against the board simulator: posted, loaded on the bed, started, run to idle,
// and still known after a restart of the program.
#include "beds/BedPoll.h"
#include "beds/ui/BedPanel.h"
#include "board/BoardLink.h"
#include "board/BoardRequester.h"
#include "clients/ClientRegistry.h"
#include "core/AppContext.h"
#include "core/InstallSettings.h"
#include "sales/SalePosting.h"
#include "sales/SaleState.h"

#include "support/BoardSimProcess.h"
#include "support/PollTicks.h"
#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace helvant;

namespace {

// One run of the program: its run state, the poll and bed 3's panel.
struct ProgramRun {
    ProgramRun(Database& db, const Clock& clock, InstallSettings& settings, BoardRequester& board)
        : ctx(db, clock, settings), poll(ctx, board) {
        ctx.boardPresent = true;
        ctx.bedCount = 3;
        QObject::connect(&panel, &BedPanel::startClicked, [this](int bed) { poll.requestStartStop(bed); });
        poll.setPolledHandler([this](const BedPoll::Polled& polled) {
            ++answers;
            if (polled.bed == 3)
                panel.showDisplay(bedDisplay(polled.status, ctx.bedMinutes[3], ctx.bedCancelAllowed[3]));
        });
    }
    bool shows(const QString& prefix) {
        return tickUntil(poll, [&] { return panel.countdownLabel()->text().startsWith(prefix); });
    }

    AppContext ctx;
    BedPoll poll;
    BedPanel panel{3};
    int answers = 0;
};

} // namespace

TEST(SaleOnTheBoard, TenMinutesOnBed3AreLoadedRunToIdleAndSurviveARestart) {
    // The beds' clocks move ten seconds with every frame: ten minutes of tanning and three of
    // cooling take 60 and 18 frames, however busy the machine is.
    BoardSimProcess sim({QStringLiteral("--seconds-per-frame"), QStringLiteral("10")});
    ASSERT_TRUE(sim.isReady());
    TempDatabase tmp;
    InstallSettings settings(tmp.dir.path());
    BoardLink link;
    ASSERT_TRUE(link.openLink(sim.path()));
    BoardLinkRequester requester(link);

    auto run = std::make_unique<ProgramRun>(*tmp.db, tmp.clock, settings, requester);
    ClientCard card;
    card.surname = QStringLiteral("Ковалёва");
    card.firstName = QStringLiteral("Мария");
    ClientRegistry::addClient(run->ctx.clients, card, tmp.clock);
    SaleState sale(run->ctx);
    sale.open();
    sale.start();
    sale.chooseBed(3);
    ASSERT_TRUE(sale.setMinutesText(QStringLiteral("10")));
    const PostedSale posted = postSale(run->ctx, sale);
    run->panel.setClientLabel(posted.clientLabel);
    EXPECT_TRUE(posted.commandQueued);

    ASSERT_TRUE(run->shows(QStringLiteral("ожидание")));
    EXPECT_EQ(run->panel.countdownLabel()->text(), QStringLiteral("ожидание 10:00 из 10 мин"));
    EXPECT_TRUE(sim.loggedFrames().join(QLatin1Char('\n')).contains(QStringLiteral("70300000000600180")));

    // The program is restarted while the bed waits: the bed is still busy and cancellable.
    ASSERT_TRUE(waitUntil([&] { return !run->poll.inFlight(); }));
    run.reset();
    tmp.reopen();
    run = std::make_unique<ProgramRun>(*tmp.db, tmp.clock, settings, requester);
    ASSERT_TRUE(tickUntil(run->poll, [&] { return run->answers >= run->ctx.bedCount; }));
    EXPECT_TRUE(run->ctx.bedBusy[3]);
    EXPECT_EQ(run->ctx.bedMinutes[3], 10);
    EXPECT_TRUE(run->ctx.bedCancelAllowed[3]);
    SaleState again(run->ctx);
    again.open();
    EXPECT_FALSE(again.bedEnabled(3)) << "a waiting bed can't be sold twice";
    EXPECT_TRUE(again.bedEnabled(2));

    ASSERT_TRUE(run->shows(QStringLiteral("ожидание")));
    QTest::mouseClick(run->panel.startButton(), Qt::LeftButton);
    ASSERT_TRUE(run->shows(QStringLiteral("загар")));
    ASSERT_TRUE(run->shows(QStringLiteral("охлаждение")));
    ASSERT_TRUE(run->shows(QStringLiteral("простой")));
    EXPECT_EQ(run->panel.countdownLabel()->text(), QStringLiteral("простой 00:00 из 10 мин"));
    EXPECT_FALSE(run->ctx.bedBusy[3]);
}
