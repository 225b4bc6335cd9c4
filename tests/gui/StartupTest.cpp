// The start-up stages as they run by themselves: board search, login step, initialisation, poll.
#include "app/Program.h"
#include "beds/ui/BedColumn.h"
#include "beds/ui/BedPanel.h"
#include "board/ui/BoardNotFoundDialog.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/InstallSettings.h"
#include "core/ui/MainWindow.h"

#include "support/BoardSimProcess.h"
#include "support/FakePrompt.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace helvant;

namespace {

struct Started {
    explicit Started(const QString& boardPort) : settings(dir.path()) {
        settings.setBoardPort(boardPort);
        program = Program::start(settings, clock, prompt);
    }
    QTemporaryDir dir;
    InstallSettings settings;
    ManualClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    FakePrompt prompt;
    std::unique_ptr<Program> program;
};

} // namespace

TEST(Startup, BoardFoundOpensWithoutLoginAndPollsTheBeds) {
    BoardSimProcess sim;
    ASSERT_TRUE(sim.isReady());
    Started s(sim.path());
    ASSERT_NE(s.program, nullptr);
    MainWindow& w = s.program->mainWindow();
    QSignalSpy runs(&w, &MainWindow::initialised);
    w.show();

    ASSERT_TRUE(waitUntil([&] { return w.statusText(0) == QStringLiteral("Плата управления"); }, 10000));
    EXPECT_TRUE(s.program->context().boardPresent);
    EXPECT_TRUE(s.program->context().discoveryDone);
    EXPECT_EQ(w.statusText(2), QString()); // no senior password: no administrator shown
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("Button8"))->isVisible());
    ASSERT_TRUE(waitUntil([&] { return runs.count() >= 1; }, 5000));
    QTest::qWait(500);
    EXPECT_EQ(runs.count(), 1); // requested while Timer4 was still pending: one run

    // The poll reaches the beds: an idle bed reports its state.
    BedPanel* panel = s.program->bedColumn().panel(1);
    ASSERT_TRUE(waitUntil(
        [&] { return panel->countdownLabel()->text().startsWith(QStringLiteral("простой")); }, 5000));
    EXPECT_EQ(panel->startButton()->text(), QStringLiteral("Сеанс окончен"));
    EXPECT_TRUE(s.prompt.errors.isEmpty()) << s.prompt.errors.join(QLatin1Char('\n')).toStdString();
}

TEST(Startup, NoBoardOffersTheDialogAndGoesOnWithoutIt) {
    QTemporaryDir nowhere;
    Started s(QDir(nowhere.path()).filePath(QStringLiteral("no-such-port")));
    ASSERT_NE(s.program, nullptr);
    MainWindow& w = s.program->mainWindow();
    BoardNotFoundDialog& dialog = s.program->boardNotFoundDialog();
    QSignalSpy runs(&w, &MainWindow::initialised);
    bool dialogSeen = false;
    // Once the dialog is up, let the administrator go on without the board.
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        if (dialog.isVisible() && !dialogSeen) {
            dialogSeen = true;
            dialog.continueClick();
        }
    });
    poller.start(20);
    w.show();

    ASSERT_TRUE(waitUntil([&] { return s.program->context().discoveryDone; }, 20000));
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(s.program->context().boardPresent);
    EXPECT_EQ(w.statusText(0), QStringLiteral("Нет связи"));
    ASSERT_TRUE(waitUntil([&] { return runs.count() >= 1; }, 5000));
    // Without the board the panels keep their design state.
    EXPECT_EQ(s.program->bedColumn().panel(1)->startButton()->text(), QStringLiteral("Старт загара"));
}
