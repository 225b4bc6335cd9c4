// The program started again while beds wait with sessions sold earlier today.
#include "app/Program.h"
#include "beds/ui/BedColumn.h"
#include "beds/ui/BedPanel.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/ui/MainWindow.h"

#include "support/BoardSimProcess.h"
#include "support/FakePrompt.h"
#include "support/Printers.h"
#include "support/ProgramOnBoard.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace helvant;

TEST(BedRestart, EveryWaitingBedSoldTodayCanBeCancelledWhicheverThePollReachedFirst) {
    // Six beds waiting; the poll reaches some of them before the start-up's initialisation runs
    // and the others after it.
    constexpr int waiting = 6;
    // Each option gives the simulated board bed N in state 2, which the poll reads as waiting.
    QStringList options;
    for (int bed = 1; bed <= waiting; ++bed)
        options << QStringLiteral("--state") << QStringLiteral("%1=2,%2,180").arg(bed).arg(60 * bed);
    BoardSimProcess sim(options);
    ASSERT_TRUE(sim.isReady());
    ProgramOnBoard started(sim.path());
    ASSERT_NE(started.program, nullptr);
    auto& program = started.program;
    FakePrompt& prompt = started.prompt;
    AppContext& ctx = program->context();
    // Today's reset record for bed N holds N minutes, so after the restart bedMinutes[N] should
    // read N.
    for (int bed = 1; bed <= waiting; ++bed)
        ctx.db.exec(
            QStringLiteral("UPDATE \"ИнформацияДляСброса\" SET \"Дата\" = ?, \"Минуты\" = ? WHERE \"№\" = ?"),
            {QStringLiteral("16.12.2026"), bed, bed});
    MainWindow& w = program->mainWindow();
    // The spy counts initialised emissions, so the wait knows the start-up's initialisation has
    // run at least once.
    QSignalSpy runs(&w, &MainWindow::initialised);
    w.show();

    // The wait allows up to 15 s for the simulator link and the start-up.
    ASSERT_TRUE(waitUntil([&] { return runs.count() >= 1 && ctx.boardPresent; }, 15000));
    BedColumn& column = program->bedColumn();
    // Every panel has shown its bed waiting since the initialisation.
    const bool allEnabled = waitUntil(
        [&] {
            for (int bed = 1; bed <= waiting; ++bed)
                if (!column.panel(bed)->resetButton()->isEnabled())
                    return false;
            return true;
        },
        10000);
    for (int bed = 1; bed <= waiting; ++bed) {
        EXPECT_TRUE(column.panel(bed)->countdownLabel()->text().startsWith(QStringLiteral("ожидание")))
            << bed;
        EXPECT_TRUE(ctx.bedCancelAllowed[bed]) << bed;
        EXPECT_EQ(ctx.bedMinutes[bed], bed) << bed;
    }
    // This is checked after the per-bed loop, so a failure first shows which bed's label, flag or
    // minutes went wrong.
    EXPECT_TRUE(allEnabled);
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('\n')).toStdString();
}
