/*
 * Checks the bed-work report, kind 1. It has one row per day with tanning, the minutes of beds 1
 * to 16 in columns B to Q, the day's total in R, and a closing totals row. Each test seeds sales
 * through the sale and cream helpers and builds with buildAndRead. It then compares whole rows,
 * read back by rowTexts, with rows that gridRow lays out. Further tests cover sizes and lines,
 * where pass minutes come from, the all-dates reach, bad lines that leave no file, and progress
 * and cancelling.
 */
#include "reports/BuiltReport.h"
#include "reports/SalesData.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace helvant;

namespace {

// The report kind handed to buildAndRead for every build in this file.
constexpr int kBedWork = 1;

// fromPass goes through UTF-8 because one case passes the Cyrillic word "много" there; the default
// "0" adds no pass minutes.
TestSale sale(const char* number, const char* date, std::vector<TestLine> lines, const char* fromPass = "0") {
    TestSale s;
    s.number = QString::fromLatin1(number);
    s.date = QString::fromLatin1(date);
    s.fromPass = QString::fromUtf8(fromPass);
    s.lines = std::move(lines);
    return s;
}

// A goods line, not tanning: put beside bed lines or alone, it must add nothing to the grid and
// make no row.
TestLine cream() {
    return goodsLine(QStringLiteral("17"), QStringLiteral("Крем"), QStringLiteral("350,5"));
}

// The texts of row r from column A to R.
QStringList rowTexts(const XlsxReader& book, int r) {
    QStringList texts;
    for (int c = 1; c <= 18; ++c)
        texts << book.text(cellName(r, c));
    return texts;
}

// Expected row: label, beds 1 to 16 with 0 for any bed missing from the map, then the total.
// gridRow("07.03.2026", {{3, 5}, {16, 7}}, "12") gives the date, 0, 0, 5, twelve zeros, 7, "12".
QStringList gridRow(const char* date, std::map<int, int> minutesByBed, const char* total) {
    QStringList texts{QString::fromUtf8(date)};
    for (int bed = 1; bed <= 16; ++bed)
        texts << QString::number(minutesByBed.count(bed) ? minutesByBed[bed] : 0);
    texts << QString::fromLatin1(total);
    return texts;
}

} // namespace

// 05.03 gives bed 3 10 + 15 = 25 and bed 12 20, total 45; 06.03 has goods only; 07.03 gives 5 + 7
// = 12. Three days, two day rows.
TEST(BedWorkReport, GridsTheDaysTanningByBedWithPassMinutesAndBedTotals) {
    TempDatabase tmp;
    // 10 minutes paid and 15 from the pass on bed 3; goods in the same sale add nothing.
    addSale(*tmp.db, sale("1", "05.03.2026", {bedLine(3, QStringLiteral("10")), cream()}, "15"));
    addSale(*tmp.db, sale("2", "05.03.2026", {bedLine(12, QStringLiteral("20"))}));
    addSale(*tmp.db, sale("1", "06.03.2026", {cream()})); // goods only: no row
    addSale(*tmp.db,
            sale("1", "07.03.2026", {bedLine(3, QStringLiteral("5")), bedLine(16, QStringLiteral("7"))}));
    // Outside the period, on both sides.
    addSale(*tmp.db, sale("1", "04.03.2026", {bedLine(1, QStringLiteral("40"))}));
    addSale(*tmp.db, sale("1", "08.03.2026", {bedLine(1, QStringLiteral("40"))}));

    const XlsxReader book = buildAndRead(tmp, kBedWork, "05.03.2026", "07.03.2026");

    QStringList header{QStringLiteral("Дата")};
    for (int bed = 1; bed <= 16; ++bed)
        header << QStringLiteral("№%1").arg(bed);
    header << QStringLiteral("Всего");
    EXPECT_EQ(rowTexts(book, 1), header);
    EXPECT_EQ(rowTexts(book, 2), gridRow("05.03.2026", {{3, 25}, {12, 20}}, "45"));
    EXPECT_EQ(rowTexts(book, 3), gridRow("07.03.2026", {{3, 5}, {16, 7}}, "12"));
    // The totals row: its label and each bed over the period, no grand total.
    EXPECT_EQ(rowTexts(book, 4), gridRow("Итого", {{3, 30}, {12, 20}, {16, 7}}, ""));
    // D is bed 3; its minutes are stored as a number, not text.
    EXPECT_TRUE(book.cell(QStringLiteral("D2")).number);
    EXPECT_EQ(book.lastRow(), 5) << "the row below the totals carries the closing formatting";

    // Sizes: A 8, beds 1–9 3.2, beds 10–16 3.8, R 6 (stored with the cell padding, to the pixel);
    // header row 20 high in size 10.
    const std::pair<int, double> widths[] = {{1, 8}, {2, 3.2}, {10, 3.2}, {11, 3.8}, {17, 3.8}, {18, 6}};
    // The 0.71 stands in for the padding: 8 characters are 61 pixels, 61 / 7 = 8.71; for 3.2, 27
    // pixels give 3.86 against 3.91, inside the 0.1.
    for (const auto& [column, width] : widths)
        EXPECT_NEAR(book.columnWidth(column), width + 0.71, 0.1) << column;
    EXPECT_DOUBLE_EQ(book.rowHeight(1), 20);
    EXPECT_DOUBLE_EQ(book.cell(QStringLiteral("R1")).fontSize, 10);
    for (int r = 2; r <= 5; ++r) {
        EXPECT_DOUBLE_EQ(book.rowHeight(r), 10.4) << r;
        EXPECT_DOUBLE_EQ(book.cell(cellName(r, 5)).fontSize, 9) << r;
    }
    for (const char* ref : {"A1", "M3", "R4", "K5"}) {
        EXPECT_EQ(book.cell(QString::fromLatin1(ref)).horizontal, QStringLiteral("center")) << ref;
        EXPECT_EQ(book.cell(QString::fromLatin1(ref)).vertical, QStringLiteral("center")) << ref;
    }

    // Thin grid inside, a heavy line before the day totals (bold), a heavy outline.
    const auto c = [&book](const char* ref) {
        return book.cell(QString::fromLatin1(ref));
    };
    EXPECT_EQ(c("E3").left, QStringLiteral("thin"));
    EXPECT_EQ(c("E3").top, QStringLiteral("thin"));
    // R's left edge carries the heavy line before the day totals; R2 is bold, Q2 beside it is not.
    EXPECT_EQ(c("R3").left, QStringLiteral("medium"));
    EXPECT_TRUE(c("R2").bold);
    EXPECT_FALSE(c("Q2").bold);
    // A3 left, R4 right, H4 bottom and H1 top check the four sides of the heavy outline; the
    // totals row is the last lined row.
    EXPECT_EQ(c("A3").left, QStringLiteral("medium"));
    EXPECT_EQ(c("R4").right, QStringLiteral("medium"));
    EXPECT_EQ(c("H4").bottom, QStringLiteral("medium"));
    EXPECT_EQ(c("H1").top, QStringLiteral("medium"));
    EXPECT_EQ(c("H5").left, QString()) << "the closing row lies outside the lines";
}

// On 05.03 the first sale №1 brings 10 paid and 15 pass minutes to bed 2, sale №2 0 paid and 30
// pass to bed 4: 25 + 30 = 55. On 06.03 sale №1 is another sale: 1 + 7 = 8.
TEST(BedWorkReport, TakesEachLinesPassMinutesFromTheFirstSaleOfItsNumberThatDay) {
    TempDatabase tmp;
    // Sale numbers start again each day; a repeated number on one day finds the first sale.
    addSale(*tmp.db, sale("1", "05.03.2026", {bedLine(2, QStringLiteral("10"))}, "15"));
    addSale(*tmp.db, sale("1", "06.03.2026", {bedLine(2, QStringLiteral("1"))}, "7"));
    // Were this header the one found, bed 2 would show 10 + 99 = 109 instead of 25.
    addSale(*tmp.db, sale("1", "05.03.2026", {}, "99"));
    // Zero paid minutes still make a tanning line, so its 30 pass minutes count.
    addSale(*tmp.db, sale("2", "05.03.2026", {bedLine(4, QStringLiteral("0"))}, "30"));
    // "Все даты подряд" reaches two years back from the first day and a year past the last.
    addSale(*tmp.db, sale("1", "05.03.2024", {bedLine(1, QStringLiteral("3"))}));
    // 04.03.2024 and 07.03.2027 lie one day past each end of the reach; 05.03.2024 and 06.03.2027
    // just inside.
    addSale(*tmp.db, sale("1", "04.03.2024", {bedLine(1, QStringLiteral("100"))}));
    addSale(*tmp.db, sale("1", "06.03.2027", {bedLine(1, QStringLiteral("1"))}));
    addSale(*tmp.db, sale("1", "07.03.2027", {bedLine(1, QStringLiteral("100"))}));

    // With allDates the period still anchors the reach; rows come out in date order.
    const XlsxReader book = buildAndRead(tmp, kBedWork, "05.03.2026", "06.03.2026", true);
    EXPECT_EQ(rowTexts(book, 2), gridRow("05.03.2024", {{1, 3}}, "3"));
    EXPECT_EQ(rowTexts(book, 3), gridRow("05.03.2026", {{2, 25}, {4, 30}}, "55"));
    EXPECT_EQ(rowTexts(book, 4), gridRow("06.03.2026", {{2, 8}}, "8"));
    EXPECT_EQ(rowTexts(book, 5), gridRow("06.03.2027", {{1, 1}}, "1"));
    // Bed 1: 3 + 1 = 4; bed 2: 25 + 8 = 33; bed 4: 30.
    EXPECT_EQ(rowTexts(book, 6), gridRow("Итого", {{1, 4}, {2, 33}, {4, 30}}, ""));
}

// Only goods in the period: the totals row moves up to row 2 with every bed 0 and closes the
// outline; row 3 is the formatted row after it.
TEST(BedWorkReport, APeriodWithoutTanningGivesOnlyTheZeroTotals) {
    TempDatabase tmp;
    addSale(*tmp.db, sale("1", "05.03.2026", {cream()}));
    const XlsxReader book = buildAndRead(tmp, kBedWork, "05.03.2026", "05.03.2026");
    EXPECT_EQ(rowTexts(book, 2), gridRow("Итого", {}, ""));
    EXPECT_EQ(book.cell(QStringLiteral("A2")).bottom, QStringLiteral("medium"));
    EXPECT_EQ(book.lastRow(), 3);
}

// Each case has one bad point: minutes "10,5" not whole, beds 17 and 0 outside 1 to 16, pass
// minutes "много", and a line whose name no longer carries a bed number. The error must name the
// value and the sale, and no file may remain.
TEST(BedWorkReport, ATanningLineThatCannotBeCountedEndsTheBuildWithNoFile) {
    const struct {
        TestSale sale;
        const char* mentions;
    } cases[] = {
        {sale("1", "05.03.2026", {bedLine(3, QStringLiteral("10,5"))}), "10,5"},
        {sale("1", "05.03.2026", {bedLine(17, QStringLiteral("10"))}), "№17"},
        {sale("1", "05.03.2026", {bedLine(0, QStringLiteral("10"))}), "№0"},
        {sale("1", "05.03.2026", {sessionLine(QStringLiteral("10"), QStringLiteral("150"))}, "много"),
         "много"},
        {[] {
             TestSale s = sale("1", "05.03.2026", {bedLine(3, QStringLiteral("10"))});
             // Only the name changes, yet the error is "нет номера солярия": the bed number is
             // read from the line's name.
             s.lines.front().name = QStringLiteral("Загар");
             return s;
         }(),
         "нет номера солярия"},
    };
    for (const auto& c : cases) {
        TempDatabase tmp;
        addSale(*tmp.db, c.sale);
        const QString path = QDir(tmp.dir.path()).filePath(QStringLiteral("report.xlsx"));
        try {
            buildAndRead(tmp, kBedWork, "05.03.2026", "05.03.2026");
            ADD_FAILURE() << "built despite " << c.mentions;
        } catch (const ReportError& e) {
            const QString text = QString::fromStdString(e.what());
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.mentions))) << e.what();
            EXPECT_TRUE(text.contains(QStringLiteral("Продажа №1 от 05.03.2026"))) << e.what();
        }
        EXPECT_FALSE(QFile::exists(path));
    }

    // A line whose sale header is missing: the minutes from the pass are unknown.
    TempDatabase tmp;
    addSale(*tmp.db, sale("1", "05.03.2026", {bedLine(3, QStringLiteral("10"))}));
    // Removes every sale header while the line stays, so the line has no sale to take pass minutes
    // from.
    tmp.db->exec(QStringLiteral("DELETE FROM \"Продажи\""));
    EXPECT_THROW(buildAndRead(tmp, kBedWork, "05.03.2026", "05.03.2026"), ReportError);
}

// Two days, three tanning lines: 05.03's line in row 2 gives 21, 22, 23; each of 06.03's two lines
// in row 3 gives 31, 32, 33; the other values surround them.
TEST(BedWorkReport, ReportsProgressAndStopsWhenCancelled) {
    TempDatabase tmp;
    addSale(*tmp.db, sale("1", "05.03.2026", {bedLine(1, QStringLiteral("10"))}));
    addSale(*tmp.db,
            sale("1", "06.03.2026", {bedLine(1, QStringLiteral("10")), bedLine(2, QStringLiteral("5"))}));
    QList<int> seen;
    ReportProgress progress;
    progress.percent = [&seen](int p) {
        seen << p;
    };
    buildAndRead(tmp, kBedWork, "05.03.2026", "06.03.2026", false, progress);
    // Each tanning line steps through ten times the row number plus 1, 2 and 3.
    EXPECT_EQ(seen, (QList<int>{1, 4, 5, 21, 22, 23, 31, 32, 33, 31, 32, 33, 100}));

    const QString path = QDir(tmp.dir.path()).filePath(QStringLiteral("report.xlsx"));
    // The first build left its file; removing it lets the next check show that the cancelled build
    // wrote nothing.
    ASSERT_TRUE(QFile::remove(path));
    int days = 0;
    // No on the first call, yes from the second, so the build starts and is stopped part way with
    // ReportCancelled.
    progress.cancelled = [&days] {
        return ++days > 1;
    };
    EXPECT_THROW(buildAndRead(tmp, kBedWork, "05.03.2026", "06.03.2026", false, progress), ReportCancelled);
    EXPECT_FALSE(QFile::exists(path));
}
