// The start-up stages as they run by themselves: board search, login step, initialisation, poll.
#include "admin/Administrators.h"
#include "admin/Rights.h"
#include "admin/ui/LoginDialog.h"
#include "app/Program.h"
#include "beds/ui/BedColumn.h"
#include "beds/ui/BedPanel.h"
#include "board/BoardCommand.h"
#include "board/BoardLink.h"
#include "board/ui/BoardNotFoundDialog.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/InstallSettings.h"
#include "core/ui/MainWindow.h"

#include "support/BoardRequests.h"
#include "support/BoardSimProcess.h"
#include "support/FakePrompt.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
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

    ASSERT_TRUE(waitUntil(
        [&] { return w.statusText(MainWindow::Status::Board) == QStringLiteral("Плата управления"); }));
    EXPECT_TRUE(s.program->context().boardPresent);
    EXPECT_TRUE(s.program->context().discoveryDone);
    EXPECT_EQ(w.statusText(MainWindow::Status::Admin),
              QString()); // no senior password: no administrator shown
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("Button8"))->isVisible());
    ASSERT_TRUE(waitUntil([&] { return runs.count() >= 1; }));
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("N15"))->isEnabled()); // nothing to reserve for

    // The poll reaches the beds: an idle bed reports its state.
    BedPanel* panel = s.program->bedColumn().panel(1);
    ASSERT_TRUE(
        waitUntil([&] { return panel->countdownLabel()->text().startsWith(QStringLiteral("простой")); }));
    EXPECT_EQ(panel->startButton()->text(), QStringLiteral("Сеанс окончен"));
    // Every stage is over. The initialisation was requested while Timer4 was still pending: one
    // run, and Timer4, the only way to another, is not running.
    EXPECT_EQ(runs.count(), 1);
    EXPECT_FALSE(w.timer(MainWindow::Timer::Initialisation)->isActive());
    EXPECT_TRUE(s.prompt.errors.isEmpty()) << s.prompt.errors.join(QLatin1Char('\n')).toStdString();
}

TEST(Startup, NoBoardOffersTheDialogAndGoesOnWithoutIt) {
    // A port where something listens but never answers: the search writes to it and logs.
    BoardSimProcess quiet({QStringLiteral("--silent")});
    ASSERT_TRUE(quiet.isReady());
    Started s(quiet.path());
    ASSERT_NE(s.program, nullptr);
    MainWindow& w = s.program->mainWindow();
    BoardNotFoundDialog& dialog = s.program->boardNotFoundDialog();
    QSignalSpy runs(&w, &MainWindow::initialised);
    bool dialogSeen = false;
    QString logWhenShown;
    QPoint dialogCentre;
    QPoint windowCentre;
    // Once the dialog is up and the initialisation has run meanwhile, let the administrator go
    // on without the board.
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        if (!dialog.isVisible())
            return;
        if (!dialogSeen) {
            dialogSeen = true;
            logWhenShown = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
            dialogCentre = dialog.frameGeometry().center();
            windowCentre = w.frameGeometry().center();
        }
        if (runs.count() >= 1)
            dialog.continueClick();
    });
    poller.start(20);
    w.move(40, 30);
    w.show();

    ASSERT_TRUE(waitUntil([&] { return s.program->context().discoveryDone; }));
    EXPECT_TRUE(dialogSeen);
    // The dialog opens with an empty log, whatever the search wrote, centred on the window.
    EXPECT_EQ(logWhenShown, QString());
    EXPECT_EQ(quiet.waitForFrames(3).size(), 3);
    EXPECT_EQ(dialog.parentWidget(), &w);
    EXPECT_LE((dialogCentre - windowCentre).manhattanLength(), 40)
        << dialogCentre.x() << "," << dialogCentre.y() << " vs " << windowCentre.x() << ","
        << windowCentre.y();
    EXPECT_FALSE(s.program->context().boardPresent);
    EXPECT_EQ(w.statusText(MainWindow::Status::Board), QStringLiteral("Нет связи"));
    // The initialisation ran while the dialog was open; going on without the board asks for no
    // second run: Timer4, the only way to one, is not running.
    EXPECT_EQ(runs.count(), 1);
    EXPECT_FALSE(w.timer(MainWindow::Timer::Initialisation)->isActive());
    // Without the board the panels keep their design state.
    EXPECT_EQ(s.program->bedColumn().panel(1)->startButton()->text(), QStringLiteral("Старт загара"));
}

TEST(Startup, TheWindowNeverWaitsOnABoardThatFellSilent) {
    // The board answers for its first five seconds (time enough to be found and polled on a busy
    // machine), then says nothing more on an open port.
    BoardSimProcess sim({QStringLiteral("--silent-after"), QStringLiteral("5")});
    ASSERT_TRUE(sim.isReady());
    // The simulator's clock started before this one.
    QElapsedTimer sinceStart;
    sinceStart.start();
    Started s(sim.path());
    ASSERT_NE(s.program, nullptr);
    MainWindow& w = s.program->mainWindow();
    BoardLink& link = s.program->boardLink();
    w.show();
    ASSERT_TRUE(waitUntil([&] { return s.program->context().boardPresent; }));
    BedPanel* panel = s.program->bedColumn().panel(2);
    ASSERT_TRUE(
        waitUntil([&] { return panel->countdownLabel()->text().startsWith(QStringLiteral("простой")); }));
    // The board's silence is set by time, so time has to pass here (an unanswered request could
    // be a late reply on a busy machine); once it has, no request is answered.
    ASSERT_TRUE(waitUntil([&] { return sinceStart.elapsed() >= 5000; }));
    EXPECT_FALSE(requestAndWait(link, BoardCommand::identify()).answer);

    // While a poll's request to the silent board waits for its reply, the window goes on with its
    // events (how soon they run is measured in bench_poll_latency).
    bool ranWhileWaiting = false;
    EXPECT_TRUE(waitUntil([&] {
        QTimer::singleShot(0, &w, [&] { ranWhileWaiting = ranWhileWaiting || link.requestsInFlight() > 0; });
        return ranWhileWaiting;
    }));
    // The poll goes on asking the silent board: ten more polls of three frames each.
    const qsizetype framesBefore = sim.loggedFrames().size();
    EXPECT_TRUE(waitUntil([&] { return sim.loggedFrames().size() >= framesBefore + 30; }));
    EXPECT_TRUE(s.prompt.errors.isEmpty()) << s.prompt.errors.join(QLatin1Char('\n')).toStdString();
}

TEST(Startup, ReservedFunctionsAreLockedFromTheFirstMomentUntilTheSeniorLogsIn) {
    // Something listens on the port but never answers, so the search takes a while.
    BoardSimProcess quiet({QStringLiteral("--silent")});
    ASSERT_TRUE(quiet.isReady());
    Started s(quiet.path());
    ASSERT_NE(s.program, nullptr);
    // A senior password, and every function reserved for the senior.
    Administrators::setSeniorPassword(s.program->context().params, QStringLiteral("boss"));
    for (const QString& key : Rights::keys())
        s.program->context().params.write(key, QStringLiteral("1"));
    MainWindow& w = s.program->mainWindow();
    BoardNotFoundDialog& boardDialog = s.program->boardNotFoundDialog();
    LoginDialog& login = s.program->loginDialog();
    QSignalSpy runs(&w, &MainWindow::initialised);
    QSignalSpy loggedIn(&login, &LoginDialog::loggedIn);

    const QStringList reserved{"N4",  "N12", "Button7", "N3",  "Button4",
                               "N28", "N15", "N13",     "N18", "Overview"};
    const auto enabledNow = [&] {
        QStringList names;
        for (const QString& name : reserved) {
            QObject* c = w.findChild<QObject*>(name);
            auto* a = qobject_cast<QAction*>(c);
            auto* b = qobject_cast<QWidget*>(c);
            if ((a != nullptr && a->isEnabled()) || (b != nullptr && b->isEnabled()))
                names << name;
        }
        return names;
    };
    // Watches every few milliseconds until the login: the search, the board dialog, the
    // initialisation run meanwhile and the login dialog. Once the run has been, goes on without
    // the board and logs in as the senior administrator.
    QStringList openBeforeLogin;
    bool loginStarted = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (loggedIn.count() > 0)
            return;
        for (const QString& name : enabledNow())
            if (!openBeforeLogin.contains(name))
                openBeforeLogin << name;
        if (runs.count() == 0)
            return;
        if (boardDialog.isVisible())
            boardDialog.continueClick();
        if (login.isVisible() && !loginStarted) {
            loginStarted = true;
            login.findChild<QComboBox*>(QStringLiteral("ComboBox1"))
                ->setEditText(Administrators::kSeniorName);
            login.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("boss"));
            login.enter();
        }
    });

    w.show();
    // Shown, and no timer has run yet.
    EXPECT_EQ(enabledNow(), QStringList());
    watch.start(5);

    ASSERT_TRUE(waitUntil([&] { return loggedIn.count() > 0; }, 30000));
    EXPECT_EQ(openBeforeLogin, QStringList());
    // The login asks for another run, which applies the senior's rights.
    ASSERT_TRUE(waitUntil([&] { return runs.count() >= 2; }, 10000));
    EXPECT_EQ(enabledNow(), reserved);
    EXPECT_TRUE(s.prompt.errors.isEmpty()) << s.prompt.errors.join(QLatin1Char('\n')).toStdString();
}
