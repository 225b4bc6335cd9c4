// A whole session against the board simulator: load, start, tan, cool, idle.
#include "beds/BedPoll.h"
#include "beds/ui/BedPanel.h"
#include "board/BoardCommand.h"
#include "board/BoardLink.h"
#include "board/BoardRequester.h"
#include "core/AppContext.h"
#include "core/InstallSettings.h"

#include "support/BoardSimProcess.h"
#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace helvant;

TEST(BedSession, PanelFollowsTheBoardThroughASession) {
    BoardSimProcess sim({QStringLiteral("--speed"), QStringLiteral("30")});
    ASSERT_TRUE(sim.isReady());
    TempDatabase tmp;
    InstallSettings settings(tmp.dir.path());
    AppContext ctx(*tmp.db, tmp.clock, settings);
    BoardLink link;
    ASSERT_TRUE(link.openLink(sim.path()));
    BoardLinkRequester requester(link);
    BedPoll poll(ctx, requester);
    BedPanel panel(1);
    QObject::connect(&panel, &BedPanel::startClicked, [&](int bed) { poll.requestStartStop(bed); });

    ctx.boardPresent = true;
    ctx.bedCount = 1;
    ctx.bedMinutes[1] = 1;
    ASSERT_TRUE(ctx.pendingCommand.set(*BoardCommand::setTime(1, 60, 60))); // as a sale queues it

    auto tick = [&] {
        if (const auto polled = poll.tick())
            panel.showDisplay(bedDisplay(polled->status, ctx.bedMinutes[1], ctx.bedCancelAllowed[1]));
        QTest::qWait(20);
    };
    auto tickUntil = [&](const QString& prefix) {
        for (int i = 0; i < 400; ++i) {
            tick();
            if (panel.countdownLabel()->text().startsWith(prefix))
                return true;
        }
        return false;
    };

    ASSERT_TRUE(tickUntil(QStringLiteral("ожидание")));
    EXPECT_EQ(panel.countdownLabel()->text(), QStringLiteral("ожидание 01:00 из 1 мин"));
    EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Старт"));
    EXPECT_TRUE(panel.startButton()->isEnabled());
    EXPECT_EQ(panel.progressBar()->value(), 0);

    QTest::mouseClick(panel.startButton(), Qt::LeftButton);
    ASSERT_TRUE(tickUntil(QStringLiteral("загар")));
    EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Стоп"));
    ASSERT_TRUE(tickUntil(QStringLiteral("охлаждение")));
    EXPECT_FALSE(panel.startButton()->isEnabled());
    ASSERT_TRUE(tickUntil(QStringLiteral("простой")));
    EXPECT_EQ(panel.countdownLabel()->text(), QStringLiteral("простой 00:00 из 1 мин"));
    EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Сеанс окончен"));
    EXPECT_EQ(panel.progressBar()->value(), 100);
    EXPECT_FALSE(ctx.bedBusy[1]);
}
