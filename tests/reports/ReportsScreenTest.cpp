/*
 * Drives the reports screen the way a user would, finding each widget by object name. It checks
 * the defaults on opening, how a report kind sets the date mode and pickers, builds that run while
 * the screen's events go on, throttled progress, errors, cancelling by closing, and a reports
 * folder that cannot be made. The program, settings, clock, prompt and temporary folder come from
 * ProgramFixture. SetUp swaps the desktop opener for one that records paths. A test clicks
 * Button1, waits through waitForBuild for reportSaved or reportFailed, then reads the widgets, the
 * prompt's errors and the files.
 */
#include "reports/ui/ReportsScreen.h"
#include "core/Database.h"

#include "reports/ReportTask.h"
#include "reports/SalesData.h"
#include "support/Printers.h"
#include "support/ProgramFixture.h"
#include "support/XlsxReader.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace helvant;

namespace {

class ReportsScreenTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // Tests never open anything on the desktop.
        settings->setReportsOpenAfterSave(false);
        // The opener only records the path, so a test can check which saved file would have been
        // opened and how many times, as the build test does with one entry after two builds.
        screen().setOpener([this](const QString& path) { opened << path; });
    }
    void TearDown() override { screen().hide(); }

    ReportsScreen& screen() { return program->reportsScreen(); }
    // A missing widget records a non-fatal failure naming it and returns null, since gtest's fatal
    // assertions need a function returning void.
    template <typename T> T* child(const char* name) {
        T* w = screen().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The clock is set before showing because the screen takes its default dates and file name
    // from it when shown. Hiding first matters because showing an already visible Qt widget does
    // nothing.
    void openAt(const QDateTime& now) {
        clock.set(now);
        screen().hide();
        screen().show();
    }
    QString reportsFolder() const { return QDir(dir.path()).filePath(QStringLiteral("Отчеты")); }
    // Waits for the build that was started to end; true when it saved the file.
    bool waitForBuild() {
        QSignalSpy saved(&screen(), &ReportsScreen::reportSaved);
        QSignalSpy failed(&screen(), &ReportsScreen::reportFailed);
        // Makes up to 300 waits of 100 ms, about 30 seconds in all. A saved signal ends a wait
        // early, while a failure is only noticed at the next check of the loop.
        for (int i = 0; i < 300 && saved.isEmpty() && failed.isEmpty(); ++i)
            saved.wait(100);
        return !saved.isEmpty();
    }
    // Writes perDay sales for each of days days from 1 January 2026, all in one transaction.
    // Numbers restart at 1 each day, and each sale has one 10-minute session line. For example,
    // addSales(3, 5) makes 15 sales, numbered 1 to 5 on each of 1, 2 and 3 January.
    void addSales(int days, int perDay) {
        Transaction tx(ctx().db);
        for (int day = 0; day < days; ++day)
            for (int n = 1; n <= perDay; ++n) {
                TestSale s;
                s.number = QString::number(n);
                s.date = Date::fromDmy(1, 1, 2026).addDays(day).text();
                s.total = QStringLiteral("150");
                s.lines = {sessionLine(QStringLiteral("10"), QStringLiteral("150"))};
                addSale(ctx().db, s);
            }
        tx.commit();
    }

    QStringList opened;
};

} // namespace

TEST_F(ReportsScreenTest, OpensFromTheMenuWithTodaysDefaults) {
    clock.set(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    auto* item = window().findChild<QAction*>(QStringLiteral("N18"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Отчёт"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_TRUE(screen().isVisible());
    EXPECT_EQ(screen().objectName(), QStringLiteral("TForm3"));
    EXPECT_EQ(screen().windowTitle(), QStringLiteral("Создать отчёт"));
    EXPECT_TRUE(screen().isModal());
    EXPECT_TRUE(QDir(reportsFolder()).exists());
    // The default path is the reports folder plus the kind's title, the date as yyyy.MM.dd, and
    // the hour and minute without leading zeros, so 9:07 gives 9.7.
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(),
              QDir(reportsFolder()).filePath(QStringLiteral("Продажи. 2026.03.05 9.7.xlsx")));
    EXPECT_TRUE(child<QPushButton>("Button1")->isEnabled());
    EXPECT_EQ(child<QLabel>("Label30")->text(), QStringLiteral("0%"));
    // Until a kind is clicked the pickers are enabled, whatever the date mode shows.
    EXPECT_TRUE(child<QRadioButton>("DateMode0")->isChecked());
    EXPECT_TRUE(child<QDateEdit>("DateTimePicker1")->isEnabled());
}

TEST_F(ReportsScreenTest, SetsTheFirstPickerAMonthBackWithTheEndOfMonthRule) {
    // 29 and 31 March both fall back to 28 February, the last day of February 2026. 30 April, the
    // last day of its month, goes to 31 March rather than 30 March. In every case the second
    // picker keeps today.
    const struct {
        QDate today;
        QDate first;
    } cases[] = {
        {{2026, 3, 29}, {2026, 2, 28}}, {{2026, 3, 31}, {2026, 2, 28}}, {{2026, 4, 30}, {2026, 3, 31}}};
    for (const auto& c : cases) {
        openAt(QDateTime(c.today, QTime(12, 0)));
        EXPECT_EQ(child<QDateEdit>("DateTimePicker1")->date(), c.first) << c.today.toString().toStdString();
        EXPECT_EQ(child<QDateEdit>("DateTimePicker2")->date(), c.today);
    }
}

TEST_F(ReportsScreenTest, AKindSetsItsDateModeTitleAndPickers) {
    openAt(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    // Kind2 takes no period: the date mode group is disabled and set to DateMode0, which disables
    // the pickers, and the title and file name switch to this kind's.
    child<QRadioButton>("Kind2")->click();
    EXPECT_FALSE(child<QGroupBox>("RadioGroup2")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("DateMode0")->isChecked());
    EXPECT_FALSE(child<QDateEdit>("DateTimePicker1")->isEnabled());
    EXPECT_EQ(screen().currentReportTitle(), QStringLiteral("Действующие абонементы"));
    EXPECT_TRUE(QFileInfo(child<QLineEdit>("Edit1")->text())
                    .fileName()
                    .startsWith(QStringLiteral("Действующие абонементы. ")));
    EXPECT_TRUE(screen().dialogFileName().startsWith(QStringLiteral("Действующие абонементы. ")));
    EXPECT_TRUE(child<QPushButton>("Button1")->isEnabled());

    // Kind0 takes a period: the group comes back with DateMode1, which enables the pickers, and
    // going back to DateMode0 makes the request span all dates.
    child<QRadioButton>("Kind0")->click();
    EXPECT_TRUE(child<QGroupBox>("RadioGroup2")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("DateMode1")->isChecked());
    EXPECT_TRUE(child<QDateEdit>("DateTimePicker2")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("Button1")->isEnabled());
    child<QRadioButton>("DateMode0")->click();
    EXPECT_FALSE(child<QDateEdit>("DateTimePicker2")->isEnabled());
    EXPECT_TRUE(screen().request().allDates);

    // The kind stays chosen until the next opening.
    openAt(QDateTime(QDate(2026, 3, 6), QTime(10, 0)));
    EXPECT_EQ(screen().currentReportTitle(), QStringLiteral("Продажи"));

    // "Обзор" takes the chosen file; cancelling the dialog changes nothing.
    QString suggested;
    // The asker receives the suggested path, whose file name equals dialogFileName, and returns
    // the chosen path. An empty answer stands for a cancelled dialog and leaves Edit1 as it was.
    screen().setPathAsker([&suggested](const QString& s) {
        suggested = s;
        return QStringLiteral("/tmp/мой отчёт.xlsx");
    });
    child<QPushButton>("Button2")->click();
    EXPECT_EQ(QFileInfo(suggested).fileName(), screen().dialogFileName());
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), QStringLiteral("/tmp/мой отчёт.xlsx"));
    screen().setPathAsker([](const QString&) { return QString(); });
    child<QPushButton>("Button2")->click();
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), QStringLiteral("/tmp/мой отчёт.xlsx"));
}

TEST_F(ReportsScreenTest, BuildsOffTheScreensThreadAndShowsTheSavedFile) {
    // 15 sales over 1 to 3 January. The pickers below take 1 and 2 January, so 10 of those sales
    // fall in the period.
    addSales(3, 5);
    openAt(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    child<QRadioButton>("Kind0")->click();
    child<QDateEdit>("DateTimePicker1")->setDate(QDate(2026, 1, 1));
    child<QDateEdit>("DateTimePicker2")->setDate(QDate(2026, 1, 2));
    settings->setReportsOpenAfterSave(true);

    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    // The click returns at once; the build goes on while the screen's events run.
    EXPECT_FALSE(child<QPushButton>("Button1")->isEnabled());
    ASSERT_TRUE(waitForBuild()) << prompt.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(child<QPushButton>("Button1")->isEnabled());
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->value(), 100);
    EXPECT_EQ(child<QLabel>("Label30")->text(), QStringLiteral("100%"));
    const QString path = child<QLineEdit>("Edit1")->text();
    EXPECT_EQ(opened, QStringList{path});
    XlsxReader r;
    ASSERT_TRUE(r.load(path)) << r.error().toStdString();
    // Each one-line sale takes three rows, so 10 sales fill rows 2 to 31. The summary then starts
    // on row 32, and its sales count on row 33 reads 10.
    EXPECT_EQ(r.text(QStringLiteral("D33")), QStringLiteral("Продаж:"));
    EXPECT_EQ(r.text(QStringLiteral("G33")), QStringLiteral("10"));

    // With the setting off the file is only saved.
    settings->setReportsOpenAfterSave(false);
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    ASSERT_TRUE(waitForBuild());
    EXPECT_EQ(opened.size(), 1);
}

// A long report reports a new percentage for every sale it writes; the screen hears of it only a
// few times a second, however many there are. With the throttle's clock standing still, only the
// first value may pass, and the end fills the bar.
TEST_F(ReportsScreenTest, ProgressReachesTheScreenAFewTimesASecondNotPerSale) {
    addSales(30, 20);
    openAt(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    child<QRadioButton>("Kind0")->click();
    child<QDateEdit>("DateTimePicker1")->setDate(QDate(2026, 1, 1));
    child<QDateEdit>("DateTimePicker2")->setDate(QDate(2026, 1, 30));
    auto* task = screen().findChild<ReportTask*>();
    ASSERT_NE(task, nullptr);
    // With the time pinned at 1000, no interval ever passes after the first value, so every later
    // percentage is held back.
    task->setProgressTime([] { return qint64(1000); });
    int heard = 0;
    // heard counts the progress signals that reach the screen. The final 100 in shown therefore
    // comes from the screen itself when the build ends, not from a progress signal.
    QObject::connect(task, &ReportTask::progress, &screen(), [&heard] { ++heard; });
    QList<int> shown;
    QObject::connect(child<QProgressBar>("ProgressBar1"), &QProgressBar::valueChanged, &screen(),
                     [&shown](int value) { shown << value; });

    child<QPushButton>("Button1")->click();
    ASSERT_TRUE(waitForBuild()) << prompt.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(shown, (QList<int>{1, 100})) << "the first value, then the end";
    EXPECT_EQ(child<QLabel>("Label30")->text(), QStringLiteral("100%"));
}

TEST_F(ReportsScreenTest, AnErrorIsShownAndTheButtonComesBack) {
    openAt(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    child<QRadioButton>("Kind0")->click();
    // The first picker is a day after the second, so the build is refused with both dates in the
    // message and writes no file.
    child<QDateEdit>("DateTimePicker1")->setDate(QDate(2026, 3, 6));
    child<QDateEdit>("DateTimePicker2")->setDate(QDate(2026, 3, 5));
    child<QPushButton>("Button1")->click();
    EXPECT_FALSE(waitForBuild());
    EXPECT_EQ(prompt.errors,
              QStringList{QStringLiteral("Начало периода (06.03.2026) позже его конца (05.03.2026).")});
    EXPECT_TRUE(child<QPushButton>("Button1")->isEnabled());
    EXPECT_FALSE(QFile::exists(child<QLineEdit>("Edit1")->text()));

    prompt.errors.clear();
    child<QDateEdit>("DateTimePicker1")->setDate(QDate(2026, 3, 5));
    // The period is now valid, but the path lies in a folder that does not exist, so the one error
    // names that folder.
    child<QLineEdit>("Edit1")->setText(
        QDir(dir.path()).filePath(QStringLiteral("нет такой папки/отчёт.xlsx")));
    child<QPushButton>("Button1")->click();
    EXPECT_FALSE(waitForBuild());
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(prompt.errors.front().contains(QStringLiteral("нет такой папки")))
        << prompt.errors.front().toStdString();
    EXPECT_TRUE(child<QPushButton>("Button1")->isEnabled());
}

TEST_F(ReportsScreenTest, ClosingDuringABuildCancelsItAndLeavesNoFile) {
    // 600 sales over a period covering all of them, so the build is still running when the screen
    // is closed.
    addSales(30, 20);
    openAt(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    child<QRadioButton>("Kind0")->click();
    child<QDateEdit>("DateTimePicker1")->setDate(QDate(2026, 1, 1));
    child<QDateEdit>("DateTimePicker2")->setDate(QDate(2026, 3, 1));
    const QString path = child<QLineEdit>("Edit1")->text();
    child<QPushButton>("Button1")->click();
    ASSERT_TRUE(screen().building());
    QSignalSpy ended(&screen(), &ReportsScreen::reportFailed);
    // reject hides the screen and ends building() at once, before the build's own end arrives.
    screen().reject();
    EXPECT_FALSE(screen().isVisible());
    EXPECT_FALSE(screen().building());
    // The build's end comes queued from its thread.
    EXPECT_TRUE(!ended.isEmpty() || ended.wait(20000));
    // A cancelled build shows no error and leaves neither the target file nor any other file in
    // the reports folder.
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(reportsFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());

    // Opened again, the screen builds as before.
    openAt(QDateTime(QDate(2026, 3, 5), QTime(9, 8)));
    EXPECT_TRUE(child<QPushButton>("Button1")->isEnabled());
}

TEST_F(ReportsScreenTest, SaysSoWhenTheReportsFolderCannotBeMade) {
    // A plain file at the folder's path makes creating the folder fail, and the screen says so
    // when opened.
    QFile blocker(reportsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    openAt(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    EXPECT_EQ(prompt.errors, QStringList{QStringLiteral("Не могу создать папку для отчётов.")});
}
