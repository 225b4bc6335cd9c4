/*
 * Drives the sales overview screen through the program's main menu and checks what it shows for
 * sales written into the fixture's database. Each test adds sales, then opens the screen with
 * openFromMenu, which waits for the overviewShown signal. It then reads the computed figures, the
 * section boxes and their charts by walking the screen's child widgets. Saving a chart or the PDF
 * goes through a path asker that the test replaces, so no dialog opens and the files land in the
 * fixture's folder. TearDown hides the screen, so each test opens it again from the menu.
 */
#include "reports/ui/OverviewScreen.h"

#include "reports/OverviewText.h"
#include "reports/SalesData.h"
#include "support/Printers.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QSignalSpy>

using namespace helvant;

namespace {

class OverviewScreenTest : public ProgramFixture {
protected:
    void TearDown() override { screen().hide(); }
    OverviewScreen& screen() { return program->overviewScreen(); }

    // Opens the screen from the main menu, as the administrator does, and waits for its charts.
    bool openFromMenu() {
        // The spy is made before the menu item is triggered, so a signal sent during the trigger
        // itself is still caught. wait returns false after 30 seconds, which the callers turn into
        // a failed ASSERT.
        QSignalSpy shown(&screen(), &OverviewScreen::overviewShown);
        window().item(MainWindow::Item::Overview)->trigger();
        return shown.wait(30000);
    }
    QStringList sectionTitles() {
        QStringList titles;
        // Titles come in the order findChildren returns the boxes, so comparing the list checks
        // the order of the sections as well as the set.
        for (auto* box : screen().findChildren<QGroupBox*>())
            titles << box->title();
        return titles;
    }
    // The titles of the sections that show "Нет данных за период" in place of their charts.
    QStringList emptySections() {
        QStringList titles;
        for (auto* label : screen().findChildren<QLabel*>(QStringLiteral("NoData")))
            titles << qobject_cast<QGroupBox*>(label->parentWidget())->title();
        return titles;
    }
    void addTanning(const char* date, int bed, const char* sum) {
        TestSale s;
        s.date = QString::fromLatin1(date);
        // The bed line is built with 10 and then its sum text is replaced, so the given sum, with
        // a decimal comma, sets the amount of the sale.
        s.lines = {bedLine(bed, QStringLiteral("10"))};
        s.lines.front().sum = QString::fromLatin1(sum);
        addSale(ctx().db, s);
    }
};

} // namespace

TEST_F(OverviewScreenTest, OpensOnThisYearAgainstLastYearAndSavesAChartAndThePdf) {
    addTanning("05.03.2026", 1, "150");
    addTanning("16.12.2026", 2, "300");
    addTanning("05.03.2025", 1, "1500,5"); // last year: the dashed line
    {
        TestSale s;
        s.date = QStringLiteral("10.12.2026");
        s.number = QStringLiteral("2");
        s.lines = {goodsLine(QStringLiteral("17"), QStringLiteral("Крем"), QStringLiteral("350,5"))};
        addSale(ctx().db, s);
    }
    ASSERT_TRUE(openFromMenu());
    ASSERT_NE(screen().figures(), nullptr);
    EXPECT_EQ(screen().figures()->period.first().text(), QStringLiteral("01.01.2026"));
    EXPECT_EQ(screen().figures()->period.previousFirst().text(), QStringLiteral("01.01.2025"));
    // This year's total is 150 + 300 for tanning plus 350,5 for the goods; last year's 1500,5 is
    // not counted.
    EXPECT_EQ(screen().figures()->total.total().toText(), QStringLiteral("800,5"));

    EXPECT_EQ(sectionTitles(),
              (QStringList{OverviewText::revenueTitle, OverviewText::bedsTitle, OverviewText::busyTitle,
                           OverviewText::lampsTitle, OverviewText::prepaidTitle, OverviewText::goodsTitle}));
    // No pass is sold: only the prepaid minutes have nothing to show.
    EXPECT_EQ(emptySections(), QStringList{OverviewText::prepaidTitle});
    const auto views = screen().findChildren<QChartView*>();
    ASSERT_GE(views.size(), 5);
    // The revenue by month, with last year's March beside this year's.
    const auto lines = views.front()->chart()->series();
    // The last series of the first chart is last year's line, with one point per month, so March
    // sits at index 2.
    const auto* previous = qobject_cast<QLineSeries*>(lines.back());
    ASSERT_NE(previous, nullptr);
    ASSERT_EQ(previous->count(), 12);
    EXPECT_EQ(previous->at(2).y(), 1500.5);
    EXPECT_EQ(previous->pen().style(), Qt::DashLine);

    QStringList asked;
    QString answer = QDir(dir.path()).filePath(QStringLiteral("chart.png"));
    // The asker records the suggested name and returns whatever answer holds at the moment it is
    // called. answer is captured by reference, so resetting it before savePdf sends the PDF to the
    // new path.
    screen().setPathAsker([&](const QString& suggested, const QString&) {
        asked << suggested;
        return answer;
    });
    screen().saveChartPng(views.front());
    QImage png(answer);
    EXPECT_FALSE(png.isNull());
    EXPECT_TRUE(asked.back().endsWith(QStringLiteral(".png")));

    answer = QDir(dir.path()).filePath(QStringLiteral("overview.pdf"));
    screen().savePdf();
    QFile pdf(answer);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A readable file that starts with the PDF signature shows that the save wrote a document
    // rather than an empty file.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_TRUE(asked.back().endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('\n')).toStdString();

    // At the smallest size the overview still lays out; HELVANT_OVERVIEW_GRAB names a file to
    // look at the grab in.
    screen().resize(screen().minimumSize());
    // Posted layout and resize events are delivered before the grab, so the grab shows the screen
    // laid out at its minimum size.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QPixmap grab = screen().grab();
    EXPECT_EQ(grab.size(), QSize(OverviewScreen::kMinimumWidth, OverviewScreen::kMinimumHeight));
    if (const QString path = qEnvironmentVariable("HELVANT_OVERVIEW_GRAB"); !path.isEmpty()) {
        grab.save(path);
        for (auto* box : screen().findChildren<QGroupBox*>()) {
            // chopped(4) drops a four-character extension such as .png, and each box's grab is
            // numbered by its section's place in sectionTitles.
            box->grab().save(path.chopped(4) +
                             QStringLiteral("-%1.png").arg(sectionTitles().indexOf(box->title())));
        }
    }
}

TEST_F(OverviewScreenTest, ANewDatabaseShowsNoDataInPlaceOfTheSalesCharts) {
    ASSERT_TRUE(openFromMenu());
    // On an empty database every sales section shows the no-data label; the lamps section is not
    // among them.
    EXPECT_EQ(emptySections(),
              (QStringList{OverviewText::revenueTitle, OverviewText::bedsTitle, OverviewText::busyTitle,
                           OverviewText::prepaidTitle, OverviewText::goodsTitle}));
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('\n')).toStdString();
}
