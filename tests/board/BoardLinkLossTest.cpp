// The program and a board that stops answering for a while.
#include "app/Program.h"
#include "board/BoardCommand.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/ui/MainWindow.h"

#include "support/BoardSimProcess.h"
#include "support/FakePrompt.h"
#include "support/Printers.h"
#include "support/ProgramOnBoard.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace helvant;

TEST(BoardLinkLoss, TheStatusBarTellsOfTheLossAndTheWaitingCommandGoesOutWhenTheBoardIsBack) {
    // The board answers for its first three seconds, says nothing for the next eight, then
    // answers again.
    QElapsedTimer sinceStart;
    sinceStart.start();
    BoardSimProcess sim({QStringLiteral("--silent-after"), QStringLiteral("3"),
                         QStringLiteral("--silent-for"), QStringLiteral("8")});
    ASSERT_TRUE(sim.isReady());
    ProgramOnBoard started(sim.path());
    ASSERT_NE(started.program, nullptr);
    auto& program = started.program;
    ManualClock& clock = started.clock;
    FakePrompt& prompt = started.prompt;
    MainWindow& w = program->mainWindow();
    AppContext& ctx = program->context();
    w.show();
    ASSERT_TRUE(waitUntil(
        [&] { return w.statusText(MainWindow::Status::Board) == QStringLiteral("Плата управления"); }));

    // The watchdog goes by the program's clock; it moves with the real one here.
    QTimer clockTicks;
    QObject::connect(&clockTicks, &QTimer::timeout, [&] {
        clock.set(QDateTime(QDate(2026, 12, 16), QTime(10, 0)).addMSecs(sinceStart.elapsed()));
    });
    clockTicks.start(20);

    ASSERT_TRUE(
        waitUntil([&] { return w.statusText(MainWindow::Status::Board) == MainWindow::kNoLinkText; }));
    // A sale made meanwhile: its command waits for the board.
    const QString setTime = *BoardCommand::setTime(3, 60, 180);
    ASSERT_TRUE(ctx.pendingCommand.set(setTime));
    const auto sentSoFar = [&] {
        int n = 0;
        for (const QString& line : sim.loggedFrames())
            n += line.contains(setTime) ? 1 : 0;
        return n;
    };
    // The poll goes on asking the silent board; none of its frames is the command.
    const qsizetype framesBefore = sim.loggedFrames().size();
    ASSERT_TRUE(waitUntil([&] { return sim.loggedFrames().size() >= framesBefore + 3; }));
    const int sentWhileLost = sentSoFar();
    if (w.statusText(MainWindow::Status::Board) == MainWindow::kNoLinkText) {
        EXPECT_EQ(sentWhileLost, 0);
        EXPECT_EQ(ctx.pendingCommand.peek(), setTime);
    }
    // The board answers again: the panel shows it, and the command goes out.
    ASSERT_TRUE(waitUntil(
        [&] { return w.statusText(MainWindow::Status::Board) == QStringLiteral("Плата управления"); },
        30000));
    EXPECT_GE(sinceStart.elapsed(), 11000);
    ASSERT_TRUE(waitUntil([&] { return sentSoFar() >= 1; }));
    EXPECT_TRUE(ctx.pendingCommand.isEmpty());
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('\n')).toStdString();
}
