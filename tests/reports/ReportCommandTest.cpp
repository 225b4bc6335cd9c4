/*
 * Runs the report command as a separate process and checks its exit codes, messages and files
 * against what the reports screen produces. runReport starts the program named by HELVANT_REPORT
 * with a home folder holding base1.db, and collects its exit code, standard output and standard
 * error. Argument errors end with code 2, and failures such as a missing database or output folder
 * end with code 1. On success the command prints the written path on standard output. The screen
 * comparison fills the fixture's database, saves every kind from the screen and from the command
 * for the same period, and compares the workbooks' XML parts. It then spot-checks figures in the
 * files, and the overview kind is checked through pdftotext's reading of the PDF it writes.
 */
#include "core/Database.h"
#include "reports/ui/ReportsScreen.h"

#include "reports/LogListData.h"
#include "reports/PassData.h"
#include "reports/ReportKinds.h"
#include "reports/SalesData.h"
#include "support/FileModes.h"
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
    // Stays -1 when the process times out or does not exit normally, so such a run never counts as
    // a success.
    int code = -1;
    QString out, err;
};

ProcessResult runReport(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(HELVANT_REPORT), args);
    ProcessResult r;
    // After the 60-second timeout the output is not read, and the result keeps its defaults.
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The text of each page of a PDF, as pdftotext reads it (a form feed ends every page).
QStringList pdfPages(const QString& path) {
    QProcess p;
    // -layout keeps each line of the page on one text line, and - sends the text to standard
    // output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The final form feed leaves an empty piece after the last page; dropping it makes the count
    // equal the number of pages.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QStringList filesIn(const QString& dir) {
    // Only files are listed, so the checks see whether the command left a database or a report in
    // the folder.
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

} // namespace

TEST(ReportCommand, RefusesBadArgumentsAMissingDatabaseAndAMissingFolderWritingNothing) {
    QTemporaryDir home;
    const QString h = home.path();
    const QString out = QDir(h).filePath(QStringLiteral("r.xlsx"));

    // An unknown kind is an argument error: code 2, with the bad name in the message.
    ProcessResult r =
        runReport({QStringLiteral("--kind"), QStringLiteral("profit"), QStringLiteral("--home"), h});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("profit"))) << r.err.toStdString();

    // The home folder has no base1.db yet, so the build fails with code 1 and leaves nothing
    // behind, not even a new database.
    r = runReport({QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--home"), h,
                   QStringLiteral("--out"), out});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("base1.db"))) << r.err.toStdString();
    EXPECT_TRUE(filesIn(h).isEmpty()) << filesIn(h).join(QLatin1Char(' ')).toStdString();

    {
        // Constructing the database in its own scope creates base1.db and closes it before the
        // command opens it.
        ManualClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
        Database db(QDir(h).filePath(QStringLiteral("base1.db")), clock);
    }
    const QStringList before = filesIn(h);
    // The output's folder does not exist, and the command fails rather than create it.
    r = runReport({QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--home"), h,
                   QStringLiteral("--out"), QDir(h).filePath(QStringLiteral("нет/r.xlsx"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("нет"))) << r.err.toStdString();
    EXPECT_FALSE(QDir(h).exists(QStringLiteral("нет")));

    // Help is not an error: code 0, with the command names and the titles on standard output.
    r = runReport({QStringLiteral("--help")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("sales")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("Продажи")));
}

TEST(ReportCommand, MakesTheReportsFolderAndTheReportTheOwnersAlone) {
    // Under the umask OpenUmask sets, which the command inherits, the modes checked below must be
    // set by the command itself.
    const OpenUmask umask; // inherited by the program
    QTemporaryDir home;
    {
        ManualClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
        Database db(QDir(home.path()).filePath(QStringLiteral("base1.db")), clock);
    }
    const ProcessResult r = runReport(
        {QStringLiteral("--kind"), QStringLiteral("clients"), QStringLiteral("--home"), home.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Without --out the command picks the path itself and prints it, and the path must lie in the
    // reports folder under home.
    const QString written = r.out.trimmed();
    EXPECT_EQ(QFileInfo(written).absolutePath(), QDir(home.path()).filePath(QStringLiteral("Отчеты")));
    EXPECT_EQ(fileMode(QFileInfo(written).absolutePath()), 0700);
    EXPECT_EQ(fileMode(written), 0600);
}

class ReportCommandWithProgram : public ProgramFixture {};

TEST_F(ReportCommandWithProgram, WritesTheSameWorkbookAsTheScreen) {
    // Turns off opening each saved report, so the screen only writes the files.
    settings->setReportsOpenAfterSave(false);
    for (int day = 1; day <= 4; ++day)
        for (int n = 1; n <= 3; ++n) {
            TestSale s;
            s.number = QString::number(n);
            s.date = Date::fromDmy(day, 3, 2026).text();
            s.discount = n == 2 ? QStringLiteral("5") : QStringLiteral("0");
            s.total = QStringLiteral("%1,5").arg(100 * n);
            s.fromPass = QString::number(n - 1);
            s.lines = {bedLine(n * day, QString::number(10 * n)),
                       goodsLine(QStringLiteral("7"), QStringLiteral("Крем"), QStringLiteral("0,5"),
                                 n == 3 ? QStringLiteral("Возврат") : QString())};
            addSale(ctx().db, s);
        }
    // Passes 101 to 104 have 0, 10, 20 and 30 minutes left, and each ends on its own day, from the
    // 1st to the 4th.
    for (int day = 1; day <= 4; ++day) {
        TestPass p;
        p.number = QString::number(100 + day);
        p.left = QString::number(10 * (day - 1));
        p.lastDay = Date::fromDmy(day, 3, 2026).text();
        addPass(ctx().db, p);
    }
    Database& db = ctx().db;
    for (const char* surname : {"Смирнова", "Абрамова", "Петрова"})
        addClient(db, {QString::fromUtf8(surname), QStringLiteral("Анна"), QStringLiteral("100200"),
                       QStringLiteral("150")});
    addGroup(db, QStringLiteral("Кремы"));
    addGoods(db, QStringLiteral("Кремы"), QStringLiteral("Крем"), QStringLiteral("99,5"));
    addAdministrator(db, clock, QStringLiteral("olga"), QStringLiteral("$argon2id$hash"));
    for (int day = 1; day <= 4; ++day) {
        const QString date = Date::fromDmy(day, 3, 2026).text();
        addWorkLog(db, QStringLiteral("olga%1").arg(day), date, QStringLiteral(" 9:00:00"), date,
                   QStringLiteral(" 18:00:00"));
        addMovement(db, date, QStringLiteral("2"), QStringLiteral("Крем"), QStringLiteral("Внести"),
                    QString::number(day));
    }
    // The clock is set after the data is written, so the default file names carry this time.
    clock.set(QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
    ReportsScreen& screen = program->reportsScreen();

    // Each kind as the screen makes it, and the same from the command line; the bed work in its
    // own default "Все даты подряд".
    const struct {
        int kind;
        const char* name;
        bool allDates;
    } kinds[] = {{0, "sales", false},        {1, "bed-work", true}, {2, "active-passes", false},
                 {3, "burnt-passes", false}, {4, "clients", false}, {5, "goods", false},
                 {6, "admin-work", false},   {7, "admins", false},  {8, "stock-moves", false}};
    std::map<int, QString> written;
    for (const auto& k : kinds) {
        const ReportKind& kind = *ReportKind::byIndex(k.kind);
        screen.show();
        // Kind and date-mode buttons are found by object name; DateMode0 is all dates and
        // DateMode1 the picked period.
        screen.findChild<QRadioButton*>(QStringLiteral("Kind%1").arg(k.kind))->click();
        screen.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2026, 3, 2));
        screen.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2026, 3, 3));
        if (kind.datesApply)
            screen.findChild<QRadioButton*>(QStringLiteral("DateMode%1").arg(k.allDates ? 0 : 1))->click();
        // The path the screen will write to is read from its file field before saving.
        const QString fromScreen = screen.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
        // The spy is made before the click, so a save that finishes inside the click is not
        // missed.
        QSignalSpy saved(&screen, &ReportsScreen::reportSaved);
        screen.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        ASSERT_TRUE(saved.wait(30000))
            << k.name << ": " << prompt.errors.join(QLatin1Char('\n')).toStdString();
        screen.hide();

        const QString fromCommand = QDir(dir.path()).filePath(QStringLiteral("%1.xlsx").arg(k.name));
        QStringList args{QStringLiteral("--kind"), QString::fromLatin1(k.name),
                         QStringLiteral("--home"), dir.path(),
                         QStringLiteral("--out"),  fromCommand};
        // Dates are passed only to kinds that use them, just as the screen's pickers matter only
        // for those kinds.
        if (kind.datesApply)
            args << QStringLiteral("--from") << QStringLiteral("02.03.2026") << QStringLiteral("--to")
                 << QStringLiteral("03.03.2026");
        if (k.allDates)
            args << QStringLiteral("--all-dates");
        const ProcessResult r = runReport(args);
        ASSERT_EQ(r.code, 0) << k.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed(), fromCommand);

        // Only these three parts are compared, text for text; the rest of each archive is not.
        for (const char* part : {"xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/workbook.xml"}) {
            QString err;
            const QString a = XlsxReader::part(fromScreen, QString::fromLatin1(part), &err);
            const QString b = XlsxReader::part(fromCommand, QString::fromLatin1(part), &err);
            ASSERT_TRUE(err.isEmpty()) << err.toStdString();
            EXPECT_FALSE(a.isEmpty());
            EXPECT_EQ(a, b) << k.name << " " << part;
        }
        written[k.kind] = fromCommand;
    }

    auto load = [&written](int kind) {
        XlsxReader book;
        EXPECT_TRUE(book.load(written[kind])) << book.error().toStdString();
        return book;
    };
    // Sales: six sales of two days, four rows each, then the summary from row 26.
    const XlsxReader sales = load(0);
    EXPECT_EQ(sales.text(QStringLiteral("D26")), QStringLiteral("Сумма:"));
    // 1203 is twice 100,5 + 200,5 + 300,5, the totals of the three sales on each of the two days.
    EXPECT_EQ(sales.text(QStringLiteral("G26")), QStringLiteral("1203"));
    EXPECT_TRUE(sales.cell(QStringLiteral("G26")).number);
    EXPECT_EQ(sales.text(QStringLiteral("G27")), QStringLiteral("6"));
    // 120 matches the bed minutes, 10 + 20 + 30 on each of the two days.
    EXPECT_EQ(sales.text(QStringLiteral("G28")), QStringLiteral("120"));
    // Bed work over all four days: bed 2 has 20 + 1 on the 1st and 10 on the 2nd.
    const XlsxReader beds = load(1);
    // The four days fill rows 2 to 5, so row 5 holds the last day.
    EXPECT_EQ(beds.text(QStringLiteral("A5")), QStringLiteral("04.03.2026"));
    EXPECT_EQ(beds.text(QStringLiteral("C6")), QStringLiteral("31"));
    EXPECT_EQ(beds.text(QStringLiteral("R2")), QStringLiteral("63"));
    // Passes: three with minutes left; two of them expire within the period.
    EXPECT_EQ(load(2).text(QStringLiteral("G6")), QStringLiteral("60"));
    const XlsxReader burnt = load(3);
    // Only 102 and 103 end on the 2nd or the 3rd with minutes left; 101 ends on the 1st with none.
    EXPECT_EQ(burnt.text(QStringLiteral("A2")), QStringLiteral("102"));
    EXPECT_EQ(burnt.text(QStringLiteral("A3")), QStringLiteral("103"));
    EXPECT_EQ(burnt.text(QStringLiteral("G4")), QStringLiteral("2"));
    // 10 + 20 for the two listed passes, below their count in G4.
    EXPECT_EQ(burnt.text(QStringLiteral("G5")), QStringLiteral("30"));
    // The lists hold every record; the logs the period's two days.
    EXPECT_EQ(load(4).text(QStringLiteral("B4")), QStringLiteral("Абрамова"));
    EXPECT_EQ(load(5).text(QStringLiteral("A2")), QStringLiteral("Кремы, 1 товар"));
    const XlsxReader work = load(6);
    // The work logs are named by day, so only those of the 2nd and the 3rd appear, and row 4 stays
    // empty.
    EXPECT_EQ(work.text(QStringLiteral("A2")), QStringLiteral("olga2"));
    EXPECT_EQ(work.text(QStringLiteral("A3")), QStringLiteral("olga3"));
    EXPECT_EQ(work.text(QStringLiteral("A4")), QString());
    EXPECT_EQ(load(7).text(QStringLiteral("B2")), QStringLiteral("olga"));
    // Each movement was added with its day number as its last value, so the movement of the 3rd
    // shows 3 in row 3.
    EXPECT_EQ(load(8).text(QStringLiteral("F3")), QStringLiteral("3"));
}

TEST(ReportCommand, WritesTheOverviewAsAPdfPagePerSectionCarryingTheTotals) {
    QTemporaryDir home;
    const QString h = home.path();
    {
        // The clock stands on the period's first day, and the sales are written before the command
        // runs.
        ManualClock clock(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        Database db(QDir(h).filePath(QStringLiteral("base1.db")), clock);
        TestSale first;
        first.date = QStringLiteral("01.12.2026");
        first.lines = {bedLine(2, QStringLiteral("20")),
                       goodsLine(QStringLiteral("17"), QStringLiteral("Крем"), QStringLiteral("350,5"))};
        addSale(db, first);
        TestSale before; // the period before: 01.11–10.11
        before.date = QStringLiteral("05.11.2026");
        before.lines = {goodsLine(QStringLiteral("17"), QStringLiteral("Крем"), QStringLiteral("100"))};
        addSale(db, before);
    }
    const QString out = QDir(h).filePath(QStringLiteral("обзор.pdf"));
    const ProcessResult r =
        runReport({QStringLiteral("--kind"), QStringLiteral("overview"), QStringLiteral("--from"),
                   QStringLiteral("01.12.2026"), QStringLiteral("--to"), QStringLiteral("10.12.2026"),
                   QStringLiteral("--home"), h, QStringLiteral("--out"), out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), out);
    const QStringList pages = pdfPages(out);
    // One page per section, six in all; the failure message joins them with separators.
    ASSERT_EQ(pages.size(), 6) << pages.join(QStringLiteral("\n----\n")).toStdString();
    const QStringList titles{
        QStringLiteral("Выручка"), QStringLiteral("Загрузка соляриев"),     QStringLiteral("Загруженность"),
        QStringLiteral("Лампы"),   QStringLiteral("Предоплаченные минуты"), QStringLiteral("Товары")};
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_TRUE(pages[i].contains(titles[i])) << i << pages[i].toStdString();
    // 150 for the minutes and 350,5 for the goods, against 100 the period before.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("выручка 500,50"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("товары 350,50")));
    // (500,5 − 100) / 100 = 400,5 %, the change against the period before.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("+400,5 %"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("№2: 20 мин"))) << pages[1].toStdString();
    // The goods page gives each item's sum, with the sum from the period before in parentheses.
    EXPECT_TRUE(pages[5].contains(QStringLiteral("Крем: 350,50 (100,00)"))) << pages[5].toStdString();

    // A period without sales says so in place of its charts; a backwards one is refused.
    const QString empty = QDir(h).filePath(QStringLiteral("пусто.pdf"));
    ASSERT_EQ(runReport({QStringLiteral("--kind"), QStringLiteral("overview"), QStringLiteral("--from"),
                         QStringLiteral("01.06.2026"), QStringLiteral("--to"), QStringLiteral("02.06.2026"),
                         QStringLiteral("--home"), h, QStringLiteral("--out"), empty})
                  .code,
              0);
    const QStringList emptyPages = pdfPages(empty);
    // Even with no sales the PDF keeps all six pages.
    ASSERT_EQ(emptyPages.size(), 6);
    EXPECT_TRUE(emptyPages[0].contains(QStringLiteral("Нет данных за период")));
    const ProcessResult backwards = runReport(
        {QStringLiteral("--kind"), QStringLiteral("overview"), QStringLiteral("--from"),
         QStringLiteral("02.06.2026"), QStringLiteral("--to"), QStringLiteral("01.06.2026"),
         QStringLiteral("--home"), h, QStringLiteral("--out"), QDir(h).filePath(QStringLiteral("x.pdf"))});
    // A reversed period is an argument error, code 2, and no PDF is written.
    EXPECT_EQ(backwards.code, 2);
    EXPECT_FALSE(QFile::exists(QDir(h).filePath(QStringLiteral("x.pdf"))));
}
