/*
 * Checks the sales report as SalesReport lays it out on an in-memory SheetWriter, read back by row
 * and column. Covered are the header and column look, each sale's block of title, line and
 * administrator rows, merges and borders, the summary, the period's bounds, going over several
 * sheets, progress and cancelling. buildReport is checked for refusing values that are not numbers
 * without leaving a file. The last two tests hold SalesDayReader and DayQuery, which fetch a day's
 * records, against a record-by-record walk with filters. Each test fills its own TempDatabase
 * through addSale.
 */
#include "reports/SalesReport.h"
#include "core/Table.h"
#include "reports/DayQuery.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportError.h"
#include "reports/ReportPeriod.h"
#include "reports/SalesDayReader.h"
#include "reports/SheetWriter.h"

#include "reports/SalesData.h"
#include "support/TempDatabase.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace helvant;

namespace {

// Parses a date from Latin-1 text such as 05.03.2026.
Date d(const char* text) {
    return Date::parse(QString::fromLatin1(text));
}

// Sheet columns are counted from 1, so A to H name the report's eight columns.
enum { A = 1, B, C, D, E, F, G, H };

class SalesReportTest : public ::testing::Test {
protected:
    // Builds into a fresh sheet with the fixture's progress, so a test can set its callbacks
    // before calling.
    SheetWriter build(const char* first, const char* last, bool allDates = false) {
        SheetWriter sheet;
        SalesReport(*tmp.db).build(sheet, ReportPeriod::make(d(first), d(last), allDates), progress);
        return sheet;
    }
    // The summary block's label and value rows, found below the table.
    static int summaryRow(const SheetWriter& sheet) {
        for (int r = 1; r <= sheet.rowCount(); ++r)
            if (sheet.value(r, D) == QStringLiteral("Сумма:"))
                return r;
        return 0;
    }

    TempDatabase tmp;
    ReportProgress progress;
};

} // namespace

TEST_F(SalesReportTest, LaysOutASaleBlockWithItsLinesAndTheSummary) {
    TestSale s;
    s.number = QStringLiteral("3");
    s.total = QStringLiteral("650,5");
    s.lines = {sessionLine(QStringLiteral("20"), QStringLiteral("300")),
               goodsLine(QStringLiteral("17"), QStringLiteral("Крем"), QStringLiteral("350,5"))};
    addSale(*tmp.db, s);
    // One sale with two lines takes rows 2 to 5: the title row, two line rows and the
    // administrator row. The three summary rows follow on rows 6 to 8.
    const SheetWriter sheet = build("05.03.2026", "05.03.2026");

    EXPECT_EQ(sheet.sheetName(), QStringLiteral("Прибыль и работа соляриев"));
    const QStringList header{QStringLiteral("№продажи,дата"), QStringLiteral("Код"),
                             QStringLiteral("Наименование"),  QStringLiteral("Кол-во"),
                             QStringLiteral("Цена"),          QStringLiteral("Скидка"),
                             QStringLiteral("Сумма"),         QStringLiteral("Примечание")};
    const double widths[] = {12, 7, 40, 5.5, 5.5, 5.5, 6, 60};
    for (int c = A; c <= H; ++c) {
        EXPECT_EQ(sheet.value(1, c), header[c - 1]);
        EXPECT_DOUBLE_EQ(sheet.columnWidth(c), widths[c - 1]);
        EXPECT_EQ(sheet.style(1, c).fontSize, 10);
    }
    EXPECT_DOUBLE_EQ(sheet.rowHeight(1), 20);

    // Title row 2, lines 3 and 4, administrator row 5.
    EXPECT_EQ(sheet.value(2, A), QStringLiteral("3"));
    // The title cell joins the client and the payment with a comma; with no discount nothing more
    // is added.
    EXPECT_EQ(sheet.value(2, B), QStringLiteral("12. Иванова А. П., Наличные"));
    EXPECT_TRUE(sheet.style(2, A).bold);
    EXPECT_TRUE(sheet.style(2, B).bold);
    EXPECT_EQ(sheet.value(3, A), QStringLiteral("05.03.2026  9:07:00"));
    // The session line's code reads 0.
    EXPECT_EQ(sheet.value(3, B), QStringLiteral("0"));
    EXPECT_EQ(sheet.value(3, C), QStringLiteral("Загар в солярии №1"));
    EXPECT_EQ(sheet.value(3, D), QStringLiteral("20"));
    EXPECT_EQ(sheet.value(3, F), QStringLiteral("-"));
    EXPECT_EQ(sheet.value(4, B), QStringLiteral("17"));
    EXPECT_EQ(sheet.value(4, G), QStringLiteral("350,5"));
    EXPECT_EQ(sheet.style(4, B).horizontal, 3); // right
    EXPECT_EQ(sheet.style(4, C).horizontal, 1); // left
    EXPECT_EQ(sheet.style(4, E).horizontal, 2); // centre
    EXPECT_EQ(sheet.value(5, B), QStringLiteral("Администратор: Петрова"));
    EXPECT_EQ(sheet.value(5, F), QStringLiteral("Итог:"));
    EXPECT_EQ(sheet.value(5, G), QStringLiteral("650,5"));
    EXPECT_TRUE(sheet.style(5, G).bold);

    const auto merges = sheet.merges();
    ASSERT_GE(merges.size(), 3u);
    auto has = [&](int top, int left, int bottom, int right) {
        for (const CellRange& m : merges)
            if (m.top == top && m.left == left && m.bottom == bottom && m.right == right)
                return true;
        return false;
    };
    EXPECT_TRUE(has(2, B, 2, G));
    // Column A is merged from the first line row down to the administrator row, so the date cell
    // spans the block under the title.
    EXPECT_TRUE(has(3, A, 5, A));
    EXPECT_TRUE(has(5, B, 5, E));

    // Title row: heavy top, thin bottom from B; thin right of A. Lines: thin left from B to H.
    EXPECT_EQ(sheet.style(2, C).border[1], SheetWriter::kMedium);
    EXPECT_EQ(sheet.style(2, C).border[2], SheetWriter::kThin);
    EXPECT_EQ(sheet.style(2, A).border[3], SheetWriter::kThin);
    EXPECT_EQ(sheet.style(3, H).border[0], SheetWriter::kThin);
    EXPECT_EQ(sheet.style(4, D).border[2], SheetWriter::kThin);
    // The table's heavy outline covers A to G; the notes column stays outside.
    EXPECT_EQ(sheet.style(5, A).border[0], SheetWriter::kMedium);
    EXPECT_EQ(sheet.style(4, G).border[3], SheetWriter::kMedium);
    EXPECT_EQ(sheet.style(5, C).border[2], SheetWriter::kMedium);
    EXPECT_EQ(sheet.style(1, D).border[1], SheetWriter::kMedium);

    // The summary starts on the row right after the last block: 5 + 1 = 6.
    EXPECT_EQ(summaryRow(sheet), 6);
    EXPECT_EQ(sheet.value(6, G), QStringLiteral("650,5"));
    EXPECT_EQ(sheet.value(7, D), QStringLiteral("Продаж:"));
    EXPECT_EQ(sheet.value(7, G), QStringLiteral("1"));
    EXPECT_EQ(sheet.value(8, D), QStringLiteral("Минут оплачено:"));
    // Minutes paid come from the session line's quantity, 20; the goods line adds none.
    EXPECT_EQ(sheet.value(8, G), QStringLiteral("20"));
    EXPECT_TRUE(sheet.style(8, E).bold);
    EXPECT_EQ(sheet.style(7, E).border[1], SheetWriter::kThin);
    EXPECT_EQ(sheet.style(8, E).border[2], SheetWriter::kMedium);
    EXPECT_EQ(sheet.style(7, G).border[0], SheetWriter::kMedium);

    // Closing: body font 9 and row height 10.4 from row 2 to the summary's end, vertical centre.
    for (int r = 2; r <= 8; ++r) {
        EXPECT_DOUBLE_EQ(sheet.rowHeight(r), 10.4) << r;
        EXPECT_EQ(sheet.style(r, C).fontSize, 9) << r;
        EXPECT_EQ(sheet.style(r, A).vertical, 2) << r;
    }
    EXPECT_EQ(sheet.style(1, A).vertical, 2);
    // 1 header row, 4 block rows and 3 summary rows.
    EXPECT_EQ(sheet.rowCount(), 8);
}

TEST_F(SalesReportTest, TitlesMinutesNotesAndSalesWithoutLines) {
    TestSale plain;
    plain.number = QStringLiteral("1");
    plain.lines = {sessionLine(QStringLiteral("20"), QStringLiteral("300")),
                   goodsLine(QStringLiteral("17"), QStringLiteral("Крем"), QStringLiteral("350,5"),
                             QStringLiteral("Возвращено 1 шт."))};
    addSale(*tmp.db, plain);
    TestSale discounted;
    discounted.number = QStringLiteral("2");
    discounted.discount = QStringLiteral("5");
    discounted.payment = QStringLiteral("Безнал");
    discounted.total = QStringLiteral("0");
    discounted.time = QStringLiteral(" 10:15:00");
    addSale(*tmp.db, discounted); // no lines at all
    // The first sale fills rows 2 to 5. The second has no lines and takes only rows 6 and 7.
    const SheetWriter sheet = build("05.03.2026", "05.03.2026");

    EXPECT_EQ(sheet.value(2, B), QStringLiteral("12. Иванова А. П., Наличные"));
    // The note is highlighted; the line without one is not.
    EXPECT_EQ(sheet.value(4, H), QStringLiteral("Возвращено 1 шт."));
    EXPECT_EQ(sheet.style(4, H).fill, SheetWriter::kHighlight);
    EXPECT_EQ(sheet.style(3, H).fill, 0);

    // The sale without lines: title row 6, administrator row 7 right below it; its date cell
    // shows the sale's own date and time.
    EXPECT_EQ(sheet.value(6, A), QStringLiteral("2"));
    // A non-zero discount adds its percentage after the payment.
    EXPECT_EQ(sheet.value(6, B), QStringLiteral("12. Иванова А. П., Безнал, скидка 5%"));
    EXPECT_EQ(sheet.value(7, A), QStringLiteral("05.03.2026  10:15:00"));
    EXPECT_EQ(sheet.value(7, B), QStringLiteral("Администратор: Петрова"));
    EXPECT_EQ(sheet.value(7, G), QStringLiteral("0"));

    const int s = summaryRow(sheet);
    ASSERT_EQ(s, 8);
    // The sum is taken over the sales' totals, 300 and 0, not over their lines.
    EXPECT_EQ(sheet.value(s, G), QStringLiteral("300"));
    EXPECT_EQ(sheet.value(s + 1, G), QStringLiteral("2"));
    // 20 minutes of tanning; the goods line adds nothing.
    EXPECT_EQ(sheet.value(s + 2, G), QStringLiteral("20"));
}

TEST_F(SalesReportTest, ListsOnlyThePeriodsSalesInTheTablesOrder) {
    auto sale = [](const char* number, const char* date, const char* total) {
        TestSale s;
        s.number = QString::fromLatin1(number);
        s.date = QString::fromLatin1(date);
        s.total = QString::fromLatin1(total);
        return s;
    };
    // Number 1 recurs on three days, and 2 and 1 share 5 March, so only the date picks the sales,
    // and they keep the order of insertion rather than of number.
    addSale(*tmp.db, sale("1", "04.03.2026", "1000"));
    addSale(*tmp.db, sale("2", "05.03.2026", "20"));
    addSale(*tmp.db, sale("1", "05.03.2026", "10,25"));
    addSale(*tmp.db, sale("1", "06.03.2026", "5000"));
    const SheetWriter sheet = build("05.03.2026", "05.03.2026");
    // Blocks without lines take two rows, so the sales start on rows 2 and 4 and the summary on
    // row 6: 20 + 10,25 = 30,25.
    EXPECT_EQ(sheet.value(2, A), QStringLiteral("2"));
    EXPECT_EQ(sheet.value(4, A), QStringLiteral("1"));
    const int s = summaryRow(sheet);
    ASSERT_EQ(s, 6);
    EXPECT_EQ(sheet.value(s, G), QStringLiteral("30,25"));
    EXPECT_EQ(sheet.value(s + 1, G), QStringLiteral("2"));

    // "Все даты подряд" reaches two years back and a year ahead of the pickers.
    addSale(*tmp.db, sale("1", "05.03.2024", "1"));
    addSale(*tmp.db, sale("1", "04.03.2024", "100000"));
    addSale(*tmp.db, sale("1", "05.03.2027", "0,5"));
    addSale(*tmp.db, sale("1", "06.03.2027", "100000"));
    // With allDates the period runs from 05.03.2024 to 05.03.2027, both ends included. That gives
    // 1000 + 20 + 10,25 + 5000 + 1 + 0,5 = 6031,75 over six sales.
    const SheetWriter wide = build("05.03.2026", "05.03.2026", true);
    const int w = summaryRow(wide);
    EXPECT_EQ(wide.value(w, G), QStringLiteral("6031,75")) << "04.03.2024 and 06.03.2027 lie outside";
    EXPECT_EQ(wide.value(w + 1, G), QStringLiteral("6"));
}

TEST_F(SalesReportTest, AnEmptyPeriodGivesTheHeaderAOneRowOutlineAndZeros) {
    // With no sales, the header row alone gets the heavy outline: its bottom from A to G and its
    // outer sides. The summary follows on rows 2 to 4 with zeros.
    const SheetWriter sheet = build("05.03.2026", "07.03.2026");
    EXPECT_EQ(summaryRow(sheet), 2);
    for (int c = A; c <= G; ++c)
        EXPECT_EQ(sheet.style(1, c).border[2], SheetWriter::kMedium) << c;
    EXPECT_EQ(sheet.style(1, A).border[0], SheetWriter::kMedium);
    EXPECT_EQ(sheet.style(1, G).border[3], SheetWriter::kMedium);
    EXPECT_EQ(sheet.value(2, G), QStringLiteral("0"));
    EXPECT_EQ(sheet.value(3, G), QStringLiteral("0"));
    EXPECT_EQ(sheet.value(4, G), QStringLiteral("0"));
    EXPECT_EQ(sheet.rowCount(), 4);
}

TEST_F(SalesReportTest, AValueThatIsNotANumberEndsTheBuildWithNoFile) {
    // Each case pairs one bad value with the text the error must quote: a total written in words,
    // and minutes with a fraction.
    const struct {
        TestSale sale;
        const char* mentions;
    } cases[] = {
        {[] {
             TestSale s;
             s.total = QStringLiteral("сто");
             return s;
         }(),
         "сто"},
        {[] {
             TestSale s;
             s.lines = {sessionLine(QStringLiteral("20,5"), QStringLiteral("300"))};
             return s;
         }(),
         "20,5"},
    };
    for (const auto& c : cases) {
        // Each case gets a database of its own, so the first bad sale cannot stop the second.
        TempDatabase db;
        addSale(*db.db, c.sale);
        ReportRequest request;
        // Both cases use the default sale, number 1 of 05.03.2026, which the error must name.
        request.first = request.last = d("05.03.2026");
        request.path = QDir(db.dir.path()).filePath(QStringLiteral("r.xlsx"));
        try {
            buildReport(*db.db, request, ReportProgress{});
            ADD_FAILURE() << "built despite " << c.mentions;
        } catch (const ReportError& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(QString::fromUtf8(c.mentions))) << e.what();
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("№1 от 05.03.2026")))
                << e.what();
        }
        EXPECT_FALSE(QFile::exists(request.path));
    }
}

TEST_F(SalesReportTest, GoesOnOverFurtherSheetsWithoutSplittingASale) {
    // Sales of one, three and two lines: rows 2-4 and 5-9 on a sheet of 12 rows; the third
    // (four rows) would end on row 13 and so moves whole to a second sheet, whose summary below
    // it covers all three sales. Every sheet keeps room for the summary's three rows.
    const int lineCounts[] = {1, 3, 2};
    for (int n = 1; n <= 3; ++n) {
        TestSale s;
        s.number = QString::number(n);
        for (int k = 0; k < lineCounts[n - 1]; ++k)
            s.lines.push_back(sessionLine(QStringLiteral("10"), QStringLiteral("150")));
        addSale(*tmp.db, s);
    }
    const ReportPeriod day = ReportPeriod::make(d("05.03.2026"), d("05.03.2026"), false);
    SheetWriter sheet;
    // The second argument sets how many rows a sheet may hold: 12 here, 16 and 7 below.
    SalesReport(*tmp.db, 12).build(sheet, day, progress);
    ASSERT_EQ(sheet.sheetCount(), 2);

    sheet.selectSheet(1);
    EXPECT_EQ(sheet.sheetName(), QStringLiteral("Прибыль и работа соляриев"));
    EXPECT_EQ(sheet.rowCount(), 9);
    EXPECT_EQ(sheet.value(5, A), QStringLiteral("2"));
    EXPECT_EQ(sheet.value(9, B), QStringLiteral("Администратор: Петрова"));
    // The first sheet carries no summary.
    EXPECT_EQ(summaryRow(sheet), 0);
    // Its own outline ends on its last block, and the body look reaches that row.
    EXPECT_EQ(sheet.style(9, C).border[2], SheetWriter::kMedium);
    EXPECT_EQ(sheet.style(9, G).border[3], SheetWriter::kMedium);
    EXPECT_EQ(sheet.style(9, C).fontSize, 9);
    EXPECT_DOUBLE_EQ(sheet.rowHeight(9), 10.4);
    const QString firstHeader = sheet.value(1, A) + sheet.value(1, H);

    sheet.selectSheet(2);
    // A further sheet takes the name with its number in brackets and repeats the header row,
    // widths and height.
    EXPECT_EQ(sheet.sheetName(), QStringLiteral("Прибыль и работа соляриев (2)"));
    EXPECT_EQ(sheet.value(1, A) + sheet.value(1, H), firstHeader);
    EXPECT_DOUBLE_EQ(sheet.columnWidth(H), 60);
    EXPECT_DOUBLE_EQ(sheet.rowHeight(1), 20);
    EXPECT_EQ(sheet.style(2, C).border[1], SheetWriter::kMedium);
    EXPECT_EQ(sheet.value(2, A), QStringLiteral("3"));
    EXPECT_EQ(sheet.value(3, D), QStringLiteral("10"));
    EXPECT_EQ(sheet.value(4, D), QStringLiteral("10"));
    EXPECT_EQ(sheet.value(5, F), QStringLiteral("Итог:"));
    EXPECT_EQ(sheet.style(5, A).border[2], SheetWriter::kMedium);
    const int s = summaryRow(sheet);
    ASSERT_EQ(s, 6);
    // The summary covers all three sales, not only those on this sheet: totals of 3 × 300 = 900,
    // and minutes of 6 lines × 10 = 60.
    EXPECT_EQ(sheet.value(s, G), QStringLiteral("900"));
    EXPECT_EQ(sheet.value(s + 1, G), QStringLiteral("3"));
    EXPECT_EQ(sheet.value(s + 2, G), QStringLiteral("60"));
    EXPECT_EQ(sheet.rowCount(), 8);

    // Sixteen rows hold all three blocks and the summary: one sheet, as always before.
    SheetWriter roomy;
    SalesReport(*tmp.db, 16).build(roomy, day, progress);
    EXPECT_EQ(roomy.sheetCount(), 1);
    // Blocks on rows 2 to 4, 5 to 9 and 10 to 13, with the summary on rows 14 to 16, exactly fill
    // the 16 rows.
    EXPECT_EQ(summaryRow(roomy), 14);

    // A sale longer than a whole sheet cannot be shown without splitting it: refused by name.
    try {
        SheetWriter tiny;
        // With 7 rows, sale 1 fits, since the header, 3 block rows and 3 summary rows make 7. Sale
        // 2's five rows on a fresh sheet need 1 + 5 + 3 = 9, so the build throws naming it.
        SalesReport(*tmp.db, 7).build(tiny, day, progress);
        ADD_FAILURE() << "split a sale over two sheets";
    } catch (const ReportError& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("№2 от 05.03.2026")))
            << e.what();
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("не помещается на лист")))
            << e.what();
    }
}

TEST_F(SalesReportTest, ReportsProgressAndStopsWhenCancelled) {
    // Four sales on each of 1 to 3 March, 12 in all.
    for (int day = 1; day <= 3; ++day)
        for (int n = 1; n <= 4; ++n) {
            TestSale s;
            s.number = QString::number(n);
            s.date = Date::fromDmy(day, 3, 2026).text();
            addSale(*tmp.db, s);
        }
    QList<int> seen;
    progress.percent = [&seen](int p) {
        seen << p;
    };
    build("01.03.2026", "03.03.2026");
    // The first four values precede the per-sale ones checked next.
    EXPECT_EQ(seen.mid(0, 4), (QList<int>{1, 3, 4, 5}));
    // Each day's sales count up to 100 as its record number times 100 over the day's count.
    EXPECT_EQ(seen.mid(4, 4), (QList<int>{25, 50, 75, 100}));
    // Four opening values plus one per sale: 4 + 3 × 4 = 16.
    EXPECT_EQ(seen.size(), 4 + 3 * 4);

    int days = 0;
    // The callback answers false twice and true from the third call on, so the build stops partway
    // with ReportCancelled.
    progress.cancelled = [&days] {
        return ++days > 2;
    };
    EXPECT_THROW(build("01.03.2026", "03.03.2026"), ReportCancelled);
}

TEST(SalesDayReader, GivesEachSaleTheLinesAFilterOnNumberAndDateLists) {
    // Interleaved lines, a repeated sale number on one day and a line of another day with the
    // same number: the reader must match the record-by-record walk with filters.
    TempDatabase tmp;
    namespace T = SaleTables;
    // b differs from a in every header field, so a value read from the wrong column would show in
    // the comparison.
    TestSale a;
    a.number = QStringLiteral("1");
    a.lines = {sessionLine(QStringLiteral("10"), QStringLiteral("150"))};
    TestSale b;
    b.number = QStringLiteral("2");
    b.time = QStringLiteral("10:11:12");
    b.client = QStringLiteral("7. Сидорова Е. В.");
    b.payment = QStringLiteral("Карта");
    b.discount = QStringLiteral("5");
    b.admin = QStringLiteral("Орлова");
    b.total = QStringLiteral("94,05");
    b.lines = {goodsLine(QStringLiteral("5"), QStringLiteral("Крем"), QStringLiteral("99"),
                         QStringLiteral("скидка")),
               sessionLine(QStringLiteral("3"), QStringLiteral("45"))};
    // c copies a onto 6 March, giving a line with the same number on another day.
    TestSale c = a;
    c.date = QStringLiteral("06.03.2026");
    addSale(*tmp.db, a);
    addSale(*tmp.db, b);
    addSale(*tmp.db, c);
    {
        // A loose line of sale 1 on 5 March, with no time, written between the sales' own lines.
        Table lines(*tmp.db, T::lines);
        lines.insert();
        lines.setField(T::number, QStringLiteral("1"));
        lines.setField(T::date, QStringLiteral("05.03.2026"));
        lines.setField(T::code, QStringLiteral("9"));
        lines.setField(T::itemName, QStringLiteral("Очки"));
        lines.post();
    }
    // 5 March now has two sale records numbered 1, and each matches all three lines filed under
    // that number and date.
    addSale(*tmp.db, a); // the number 1 again on the same day

    SalesDayReader reader(*tmp.db);
    // 07.03.2026 has no sales, so the reader must return none.
    for (const char* day : {"05.03.2026", "06.03.2026", "07.03.2026"}) {
        const auto read = reader.read(d(day));
        Table sales(*tmp.db, T::sales);
        sales.setFilter(Filter::equal(T::date, QString::fromLatin1(day)));
        Table lines(*tmp.db, T::lines);
        std::size_t k = 0;
        // Every field as the cursor reads it by name: none is taken from another's column.
        auto fields = [](const Table& t, const QStringList& names) {
            QStringList values;
            for (const QString& n : names)
                values << t.field(n);
            return values.join(QLatin1Char('|'));
        };
        const QStringList saleFields{T::number,  T::date,     T::time,  T::client,
                                     T::payment, T::discount, T::admin, T::total};
        const QStringList lineFields{T::date,  T::time,       T::code, T::itemName, T::quantity,
                                     T::price, T::discounted, T::sum,  T::note};
        // k walks the filtered sales in table order and must match the reader's k-th sale.
        for (sales.first(); !sales.eof(); sales.next(), ++k) {
            ASSERT_LT(k, read.size());
            const auto& sale = read[k];
            EXPECT_EQ(QStringList({sale.number, sale.date, sale.time, sale.client, sale.payment,
                                   sale.discount, sale.admin, sale.total})
                          .join(QLatin1Char('|')),
                      fields(sales, saleFields));
            lines.setFilter(Filter::allOf({Filter::equal(T::number, sales.field(T::number)),
                                           Filter::equal(T::date, sales.field(T::date))}));
            QStringList expected, got;
            for (lines.first(); !lines.eof(); lines.next())
                expected << fields(lines, lineFields);
            for (const auto& l : sale.lines)
                got << QStringList(
                           {l.date, l.time, l.code, l.name, l.quantity, l.price, l.discounted, l.sum, l.note})
                           .join(QLatin1Char('|'));
            EXPECT_EQ(got, expected) << day << " sale " << k;
        }
        EXPECT_EQ(k, read.size()) << day;
    }
    // The first sale of 5 March gets a's line, the loose line and the second copy's line.
    EXPECT_EQ(reader.read(d("05.03.2026")).front().lines.size(), 3u);
}

TEST(DayQuery, ReadsTheFieldsByTheirNamesInAnyOrder) {
    TempDatabase tmp;
    namespace T = SaleTables;
    TestSale sale;
    sale.lines = {
        goodsLine(QStringLiteral("5"), QStringLiteral("Крем"), QStringLiteral("99"), QStringLiteral("п")),
        sessionLine(QStringLiteral("10"), QStringLiteral("150"))};
    addSale(*tmp.db, sale);

    // Selects four fields in an order unlike the table's, picking records by the date field.
    DayQuery query(*tmp.db, T::lines, T::date, {T::note, T::code, T::sum, T::itemName});
    query.run(d("05.03.2026"));
    QStringList read;
    while (query.next())
        read << query.value(T::code) + QLatin1Char('/') + query.value(T::itemName) + QLatin1Char('/') +
                    query.value(T::sum) + QLatin1Char('/') + query.value(T::note);
    // The goods line comes first, as written; the session line's code reads 0 and its note is
    // empty.
    EXPECT_EQ(read,
              QStringList({QStringLiteral("5/Крем/99/п"), QStringLiteral("0/Загар в солярии №1/150/")}));

    // A field the query does not select is a mistake, not an empty value.
    query.run(d("05.03.2026"));
    ASSERT_TRUE(query.next());
    EXPECT_THROW(query.value(T::price), DataError);
    query.finish();
}
