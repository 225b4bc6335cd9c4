/*
 * Builds the active-passes and burnt-passes workbooks from passes written with addPass and reads
 * them back with XlsxReader to check rows, summary, sizes and borders. The list fills columns A to
 * G from row 2 under a header row, and a two-row summary follows the last listed pass: the pass
 * count and the summed balances. Active passes are those with minutes left, whatever their last
 * day. Burnt ones are those with minutes left whose last day falls in the period, listed by that
 * day. A balance the build cannot count ends it with a ReportError that names the pass.
 */
#include "reports/BuiltReport.h"
#include "reports/PassData.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace helvant;

namespace {

// Report kind indexes, numbered as ReportKind::byIndex numbers them.
constexpr int kActivePasses = 2;
constexpr int kBurntPasses = 3;

// The balance is read as UTF-8 so that Cyrillic balance texts survive; the number and the day are
// plain ASCII.
TestPass pass(const char* number, const char* left, const char* lastDay = "05.03.2026") {
    TestPass p;
    p.number = QString::fromLatin1(number);
    p.left = QString::fromUtf8(left);
    p.lastDay = QString::fromLatin1(lastDay);
    return p;
}

// The texts of row r from column A to G.
QStringList rowTexts(const XlsxReader& book, int r) {
    QStringList texts;
    // Columns 1 to 7 map to A to G through cellName.
    for (int c = 1; c <= 7; ++c)
        texts << book.text(cellName(r, c));
    return texts;
}

QStringList listed(const TestPass& p) {
    // The fields in the order of the report's columns, as the header row in the first test names
    // them.
    return {p.number, p.client, p.name, p.left, p.beds, p.issued, p.lastDay};
}

} // namespace

TEST(PassReports, ActivePassesListEveryPassWithMinutesLeftWhateverItsExpiry) {
    TempDatabase tmp;
    const TestPass expired = pass("101", "30", "01.01.2020");
    const TestPass current = pass("104", "45", "01.01.2027");
    addPass(*tmp.db, expired);
    addPass(*tmp.db, pass("102", "0")); // used up
    addPass(*tmp.db, pass("103", ""));  // no balance at all: passed over, the list goes on
    addPass(*tmp.db, current);

    // Both ends of the period are the same day; the active list does not depend on them.
    const XlsxReader book = buildAndRead(tmp, kActivePasses, "05.03.2026", "05.03.2026");
    EXPECT_EQ(rowTexts(book, 1), (QStringList{QStringLiteral("№_абон."), QStringLiteral("Клиент"),
                                              QStringLiteral("Название абонемента"), QStringLiteral("Ост."),
                                              QStringLiteral("Солярий"), QStringLiteral("Дата выдачи"),
                                              QStringLiteral("Действует до")}));
    // The expired pass still has 30 minutes, so it is listed, and the two passes without a balance
    // leave no gap between the rows.
    EXPECT_EQ(rowTexts(book, 2), listed(expired));
    EXPECT_EQ(rowTexts(book, 3), listed(current));
    // The balance is written as a number cell, not as text.
    EXPECT_TRUE(book.cell(QStringLiteral("D3")).number);

    // The summary: the number of passes listed and the sum of their minutes.
    EXPECT_EQ(book.text(QStringLiteral("E4")), QStringLiteral("Абонементов:"));
    EXPECT_EQ(book.text(QStringLiteral("G4")), QStringLiteral("2"));
    EXPECT_EQ(book.text(QStringLiteral("E5")), QStringLiteral("Минут осталось:"));
    // 30 + 45 from the two listed passes.
    EXPECT_EQ(book.text(QStringLiteral("G5")), QStringLiteral("75"));
    EXPECT_TRUE(book.merges().contains(QStringLiteral("E4:F4")));
    EXPECT_TRUE(book.merges().contains(QStringLiteral("E5:F5")));
    EXPECT_EQ(book.lastRow(), 5);

    // Sizes: header 25 high in size 10 up to H; body rows 10.4 in size 9.
    const double widths[] = {10, 15, 23, 3.5, 10, 12, 8};
    for (int c = 1; c <= 7; ++c)
        EXPECT_NEAR(book.columnWidth(c), widths[c - 1] + 0.71, 0.1) << c;
    EXPECT_DOUBLE_EQ(book.rowHeight(1), 25);
    // The header style reaches column H, one column past the list.
    EXPECT_DOUBLE_EQ(book.cell(QStringLiteral("H1")).fontSize, 10);
    for (int r = 2; r <= 5; ++r) {
        EXPECT_DOUBLE_EQ(book.rowHeight(r), 10.4) << r;
        EXPECT_DOUBLE_EQ(book.cell(cellName(r, 2)).fontSize, 9) << r;
        EXPECT_EQ(book.cell(cellName(r, 1)).vertical, QStringLiteral("center")) << r;
    }

    const auto c = [&book](const char* ref) {
        return book.cell(QString::fromLatin1(ref));
    };
    // Thin lines over the list (and left of H, closing it); the summary in a heavy frame.
    EXPECT_EQ(c("C3").left, QStringLiteral("thin"));
    EXPECT_EQ(c("C3").top, QStringLiteral("thin"));
    EXPECT_EQ(c("H2").left, QStringLiteral("thin"));
    EXPECT_EQ(c("B4").top, QStringLiteral("medium"));
    EXPECT_EQ(c("E4").left, QStringLiteral("medium"));
    EXPECT_EQ(c("G5").right, QStringLiteral("medium"));
    EXPECT_EQ(c("F5").bottom, QStringLiteral("medium"));
    // Inside the medium frame, only the line between the two summary rows is thin.
    EXPECT_EQ(c("G5").top, QStringLiteral("thin"));
    EXPECT_EQ(c("E4").horizontal, QStringLiteral("right"));
    EXPECT_EQ(c("G4").horizontal, QStringLiteral("center"));
    EXPECT_EQ(c("E2").horizontal, QStringLiteral("center"));
    EXPECT_EQ(c("B2").horizontal, QString());
}

TEST(PassReports, BurntPassesListThePeriodsExpiriesWithMinutesLeftDayByDay) {
    TempDatabase tmp;
    // Pass 7 is written first but listed last, so the order comes from the last day and not from
    // insertion.
    const TestPass lastDay = pass("7", "12", "07.03.2026");
    const TestPass firstDay = pass("5", "20", "05.03.2026");
    const TestPass unreadable = pass("6", "много", "06.03.2026");
    addPass(*tmp.db, lastDay); // written first, listed by its day
    // Passes 4 and 8 end outside the 5th to the 7th, and pass 9 has no minutes, so three passes
    // are listed.
    addPass(*tmp.db, pass("4", "50", "04.03.2026"));
    addPass(*tmp.db, firstDay);
    addPass(*tmp.db, pass("8", "50", "08.03.2026"));
    addPass(*tmp.db, pass("9", "0", "06.03.2026"));
    addPass(*tmp.db, unreadable);

    const XlsxReader book = buildAndRead(tmp, kBurntPasses, "05.03.2026", "07.03.2026");
    EXPECT_EQ(rowTexts(book, 2), listed(firstDay));
    EXPECT_EQ(rowTexts(book, 3), listed(unreadable));
    EXPECT_EQ(rowTexts(book, 4), listed(lastDay));
    // A balance that is no number is listed but not added up.
    EXPECT_EQ(book.text(QStringLiteral("G5")), QStringLiteral("3"));
    // 20 + 12; the unreadable balance counts as a pass but adds nothing to the minutes.
    EXPECT_EQ(book.text(QStringLiteral("G6")), QStringLiteral("32"));
    EXPECT_EQ(book.lastRow(), 6);

    // The burnt list's header is 20 high, against 25 for the active list.
    EXPECT_DOUBLE_EQ(book.rowHeight(1), 20);
    const auto c = [&book](const char* ref) {
        return book.cell(QString::fromLatin1(ref));
    };
    EXPECT_EQ(c("C2").top, QStringLiteral("thin"));
    EXPECT_EQ(c("C3").bottom, QStringLiteral("thin"));
    EXPECT_EQ(c("A3").right, QStringLiteral("thin"));
    EXPECT_EQ(c("A3").bottom, QString());
    EXPECT_EQ(c("D5").top, QStringLiteral("medium"));
}

TEST(PassReports, WithNothingListedTheSummaryTakesRowsTwoAndThree) {
    for (const int kind : {kActivePasses, kBurntPasses}) {
        TempDatabase tmp;
        // The only pass has 0 minutes, so neither kind lists it, even though its default last day
        // lies inside the burnt period.
        addPass(*tmp.db, pass("1", "0"));
        const XlsxReader book = buildAndRead(tmp, kind, "05.03.2026", "05.03.2026");
        EXPECT_EQ(book.text(QStringLiteral("E2")), QStringLiteral("Абонементов:")) << kind;
        EXPECT_EQ(book.text(QStringLiteral("G2")), QStringLiteral("0")) << kind;
        EXPECT_EQ(book.text(QStringLiteral("E3")), QStringLiteral("Минут осталось:")) << kind;
        EXPECT_EQ(book.text(QStringLiteral("G3")), QStringLiteral("0")) << kind;
        EXPECT_EQ(book.lastRow(), 3) << kind;
        // The list's lines are drawn over the header row only.
        EXPECT_EQ(book.cell(QStringLiteral("C1")).left, QStringLiteral("thin")) << kind;
        EXPECT_EQ(book.cell(QStringLiteral("C2")).left, QString()) << kind;
        // The summary's medium top line sits right under the header, where the list would have
        // started.
        EXPECT_EQ(book.cell(QStringLiteral("C2")).top, QStringLiteral("medium")) << kind;
    }
}

TEST(PassReports, ABalanceThatCannotBeCountedEndsTheBuildWithNoFile) {
    const struct {
        int kind;
        const char* left;
    } cases[] = {
        {kActivePasses, "много"}, // an active pass's balance must be whole
        {kActivePasses, "12,5"},
        {kBurntPasses, "12,5"}, // a burnt one may be no number, but not a fraction
    };
    // The burnt list accepts a text balance, as the previous test shows. Both kinds fail on 12,5,
    // and the active list also fails on a balance that is no number.
    for (const auto& c : cases) {
        TempDatabase tmp;
        addPass(*tmp.db, pass("77", c.left));
        const QString path = QDir(tmp.dir.path()).filePath(QStringLiteral("report.xlsx"));
        try {
            buildAndRead(tmp, c.kind, "05.03.2026", "05.03.2026");
            ADD_FAILURE() << "built despite " << c.left;
        } catch (const ReportError& e) {
            const QString text = QString::fromStdString(e.what());
            // The message names the pass with № and quotes its balance text.
            EXPECT_TRUE(text.contains(QStringLiteral("№77"))) << e.what();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.left))) << e.what();
        }
        // A failed build leaves no report.xlsx in the temporary folder.
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(PassReports, ActivePassesAreMadeWhateverThePickersHold) {
    TempDatabase tmp;
    addPass(*tmp.db, pass("1", "10"));
    // The first picker is after the second, yet the active list is built and counts the pass's 10
    // minutes.
    const XlsxReader book = buildAndRead(tmp, kActivePasses, "07.03.2026", "05.03.2026");
    EXPECT_EQ(book.text(QStringLiteral("G4")), QStringLiteral("10"));
    // The burnt list uses the period, so the same reversed picks are refused.
    EXPECT_THROW(buildAndRead(tmp, kBurntPasses, "07.03.2026", "05.03.2026"), ReportError);
}
