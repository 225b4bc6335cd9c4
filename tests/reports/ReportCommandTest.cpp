#include "core/Database.h"
#include "reports/ui/ReportsScreen.h"

#include "reports/SalesData.h"
#include "support/Printers.h"
#include "support/ProgramFixture.h"
#include "support/XlsxReader.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace helvant;

namespace {

struct ProcessResult {
    int code = -1;
    QString out, err;
};

ProcessResult runReport(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(HELVANT_REPORT), args);
    ProcessResult r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

} // namespace

TEST(ReportCommand, RefusesBadArgumentsAMissingDatabaseAndAMissingFolderWritingNothing) {
    QTemporaryDir home;
    const QString h = home.path();
    const QString out = QDir(h).filePath(QStringLiteral("r.xlsx"));

    ProcessResult r =
        runReport({QStringLiteral("--kind"), QStringLiteral("profit"), QStringLiteral("--home"), h});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("profit"))) << r.err.toStdString();

    r = runReport({QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--home"), h,
                   QStringLiteral("--out"), out});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("base1.db"))) << r.err.toStdString();
    EXPECT_TRUE(filesIn(h).isEmpty()) << filesIn(h).join(QLatin1Char(' ')).toStdString();

    {
        ManualClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
        Database db(QDir(h).filePath(QStringLiteral("base1.db")), clock);
    }
    const QStringList before = filesIn(h);
    r = runReport({QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--home"), h,
                   QStringLiteral("--out"), QDir(h).filePath(QStringLiteral("нет/r.xlsx"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("нет"))) << r.err.toStdString();
    EXPECT_FALSE(QDir(h).exists(QStringLiteral("нет")));

    r = runReport({QStringLiteral("--help")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("sales")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Продажи")));
}

class ReportCommandWithProgram : public ProgramFixture {};

TEST_F(ReportCommandWithProgram, WritesTheSameWorkbookAsTheScreen) {
    settings->setReportsOpenAfterSave(false);
    for (int day = 1; day <= 4; ++day)
        for (int n = 1; n <= 3; ++n) {
            TestSale s;
            s.number = QString::number(n);
            s.date = Date::fromDmy(day, 3, 2026).text();
            s.discount = n == 2 ? QStringLiteral("5") : QStringLiteral("0");
            s.total = QStringLiteral("%1,5").arg(100 * n);
            s.lines = {sessionLine(QString::number(10 * n), QStringLiteral("150")),
                       goodsLine(QStringLiteral("7"), QStringLiteral("Крем"), QStringLiteral("0,5"),
                                 n == 3 ? QStringLiteral("Возврат") : QString())};
            addSale(ctx().db, s);
        }
    ReportsScreen& screen = program->reportsScreen();
    clock.set(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    screen.show();
    screen.findChild<QRadioButton*>(QStringLiteral("Kind0"))->click();
    screen.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 3, 2));
    screen.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2026, 3, 3));
    const QString fromScreen = screen.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
    QSignalSpy saved(&screen, &ReportsScreen::reportSaved);
    screen.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    ASSERT_TRUE(saved.wait(30000)) << prompt.errors.join(QLatin1Char('\n')).toStdString();
    screen.hide();

    const QString fromCommand = QDir(dir.path()).filePath(QStringLiteral("cli.xlsx"));
    const ProcessResult r =
        runReport({QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--from"),
                   QStringLiteral("02.03.2026"), QStringLiteral("--to"), QStringLiteral("03.03.2026"),
                   QStringLiteral("--home"), dir.path(), QStringLiteral("--out"), fromCommand});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), fromCommand);

    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/workbook.xml"}) {
        QString err;
        const QString a = XlsxReader::part(fromScreen, QString::fromLatin1(part), &err);
        const QString b = XlsxReader::part(fromCommand, QString::fromLatin1(part), &err);
        ASSERT_TRUE(err.isEmpty()) << err.toStdString();
        EXPECT_FALSE(a.isEmpty());
        EXPECT_EQ(a, b) << part;
    }
    XlsxReader cli;
    ASSERT_TRUE(cli.load(fromCommand));
    // Six sales of two days, four rows each, then the summary from row 26.
    EXPECT_EQ(cli.text(QStringLiteral("D26")), QStringLiteral("Сумма:"));
    EXPECT_EQ(cli.text(QStringLiteral("G26")), QStringLiteral("1203"));
    EXPECT_TRUE(cli.cell(QStringLiteral("G26")).number);
    EXPECT_EQ(cli.text(QStringLiteral("G27")), QStringLiteral("6"));
    EXPECT_EQ(cli.text(QStringLiteral("G28")), QStringLiteral("120"));
}
