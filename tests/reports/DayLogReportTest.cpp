/*
 * Tests the day-log reports, the administrators' work log (kind 6) and the stock movements (kind
 * 8), built for a period from a temporary database. A table of layouts drives one test over both
 * kinds, checking headers, widths, fonts, lines and the formatted row after the records. The
 * others check which records a period takes and in what order, the header alone for an empty
 * period, and the row limit, for which DayLogReport writes straight onto a SheetWriter.
 */
#include "reports/DayLogReports.h"
#include "reports/ReportError.h"
#include "reports/ReportPeriod.h"

#include "reports/BuiltReport.h"
#include "reports/LogListData.h"
#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace helvant;

namespace {

Date d(const char* text) {
    return Date::parse(QString::fromLatin1(text));
}

// Leaves the path unset; the request overload of buildAndRead fills it in.
ReportRequest period(int kind, const char* first, const char* last) {
    ReportRequest r;
    r.kind = kind;
    r.first = d(first);
    r.last = d(last);
    return r;
}

constexpr int kAdminWork = 6;
constexpr int kStockMoves = 8;

} // namespace

TEST(DayLogReport, LaysOutEachLogWithItsHeaderLinesAndClosing) {
    const struct {
        int kind;
        QStringList headers;
        std::vector<double> widths;
        int fontEnd;     // the header's font size reaches this column
        bool lastMarked; // the last column bold behind a heavy line
    } layouts[] = {
        {kAdminWork,
         {"Логин", "Дата Вход", "Время Вход", "Дата Выход", "Время Выход"},
         {20, 20, 20, 20, 20},
         10,
         false},
        {kStockMoves,
         {"Дата", "Администратор", "Код", "Наименование", "Действие", "Количество"},
         {8, 20, 5, 22, 18, 10},
         6,
         true},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.kind);
        TempDatabase tmp;
        // Each pass writes one record to both logs, so whichever kind is built finds two records
        // for rows 2 and 3.
        for (int i = 0; i < 2; ++i) {
            addWorkLog(*tmp.db, QStringLiteral("anna"), QStringLiteral("05.03.2026"),
                       QStringLiteral(" 9:00:00"), QStringLiteral("05.03.2026"), QStringLiteral(" 18:30:00"));
            addMovement(*tmp.db, QStringLiteral("05.03.2026"), QStringLiteral("17"), QStringLiteral("Крем"),
                        QStringLiteral("Внести"), QStringLiteral("12"));
        }
        const XlsxReader r = buildAndRead(tmp, period(l.kind, "05.03.2026", "05.03.2026"));
        // The last column equals the header count: E for the work log, F for the movements.
        const int last = static_cast<int>(l.headers.size());
        EXPECT_DOUBLE_EQ(r.rowHeight(1), 20);
        for (int c = 1; c <= last; ++c) {
            const XlsxReader::Cell h = r.cell(cellName(1, c));
            EXPECT_EQ(h.text, l.headers[c - 1]);
            EXPECT_DOUBLE_EQ(r.columnWidth(c), storedWidth(l.widths[static_cast<std::size_t>(c - 1)])) << c;
            EXPECT_EQ(h.fontSize, 10) << c;
            EXPECT_EQ(h.horizontal, QStringLiteral("center"));
            EXPECT_EQ(h.top, QStringLiteral("medium"));
        }
        // For the work log fontEnd is 10, past its five headers, so the header font runs on to
        // column J.
        EXPECT_EQ(r.cell(cellName(1, l.fontEnd)).fontSize, 10);

        // Two records in rows 2 and 3, every field as stored.
        if (l.kind == kAdminWork) {
            EXPECT_EQ(r.text(QStringLiteral("A2")), QStringLiteral("anna"));
            // Times keep their leading space: fields are copied as stored, not reformatted.
            EXPECT_EQ(r.text(QStringLiteral("C3")), QStringLiteral(" 9:00:00"));
            EXPECT_EQ(r.text(QStringLiteral("E3")), QStringLiteral(" 18:30:00"));
        } else {
            EXPECT_EQ(r.text(QStringLiteral("A2")), QStringLiteral("05.03.2026"));
            EXPECT_EQ(r.text(QStringLiteral("B2")), QStringLiteral("Петрова"));
            EXPECT_EQ(r.text(QStringLiteral("D3")), QStringLiteral("Крем"));
            EXPECT_EQ(r.text(QStringLiteral("F3")), QStringLiteral("12"));
        }
        // A grid of thin lines inside a heavy outline; the goods log's quantities stand out.
        EXPECT_EQ(r.cell(QStringLiteral("B2")).left, QStringLiteral("thin"));
        EXPECT_EQ(r.cell(QStringLiteral("C3")).top, QStringLiteral("thin"));
        EXPECT_EQ(r.cell(QStringLiteral("A3")).left, QStringLiteral("medium"));
        // Row 3 holds the last record, so its bottom carries the heavy outline.
        EXPECT_EQ(r.cell(cellName(3, 2)).bottom, QStringLiteral("medium"));
        EXPECT_EQ(r.cell(cellName(2, last)).right, QStringLiteral("medium"));
        const XlsxReader::Cell lastColumn = r.cell(cellName(3, last));
        // Only the movements' quantity column gets the heavy left line and bold body cells; its
        // header cell and the column before it stay plain.
        EXPECT_EQ(lastColumn.left, l.lastMarked ? QStringLiteral("medium") : QStringLiteral("thin"));
        EXPECT_EQ(lastColumn.bold, l.lastMarked);
        EXPECT_EQ(r.cell(cellName(1, last)).bold, false);
        EXPECT_FALSE(r.cell(cellName(3, last - 1)).bold);
        // Centred both ways, body font and row height down to the row after the records.
        for (int row = 2; row <= 4; ++row) {
            // Row 4, one past the records, takes the body height, font and centring while staying
            // empty.
            EXPECT_DOUBLE_EQ(r.rowHeight(row), 10.4) << row;
            const XlsxReader::Cell c = r.cell(cellName(row, 2));
            EXPECT_EQ(c.fontSize, 9) << row;
            EXPECT_EQ(c.horizontal, QStringLiteral("center")) << row;
            EXPECT_EQ(c.vertical, QStringLiteral("center")) << row;
        }
        EXPECT_TRUE(r.text(QStringLiteral("B4")).isEmpty());
    }
}

// anna's 04.03 and egor's 08.03 fall outside 05.03 to 07.03. On 05.03 vera precedes galina
// although her login is later in the day, because she was written first.
TEST(DayLogReport, ListsTheLoginsOfThePeriodDayByDayInTheLogsOrder) {
    TempDatabase tmp;
    // Written out of date order, as a log restored from a copy may be.
    addWorkLog(*tmp.db, QStringLiteral("anna"), QStringLiteral("04.03.2026"), QStringLiteral(" 23:59:00"));
    addWorkLog(*tmp.db, QStringLiteral("boris"), QStringLiteral("06.03.2026"), QStringLiteral(" 9:00:00"));
    addWorkLog(*tmp.db, QStringLiteral("vera"), QStringLiteral("05.03.2026"), QStringLiteral(" 22:00:00"),
               QStringLiteral("06.03.2026"), QStringLiteral(" 1:15:00"));
    addWorkLog(*tmp.db, QStringLiteral("galina"), QStringLiteral("05.03.2026"), QStringLiteral(" 8:00:00"));
    addWorkLog(*tmp.db, QStringLiteral("dmitry"), QStringLiteral("07.03.2026"), QStringLiteral(" 8:00:00"));
    addWorkLog(*tmp.db, QStringLiteral("egor"), QStringLiteral("08.03.2026"), QStringLiteral(" 0:00:01"));

    const XlsxReader r = buildAndRead(tmp, period(kAdminWork, "05.03.2026", "07.03.2026"));
    QStringList logins;
    for (int row = 2; row <= r.lastRow(); ++row)
        if (!r.text(cellName(row, 1)).isEmpty())
            logins << r.text(cellName(row, 1));
    // The day before and the day after stay out; a work that ended the next day is listed
    // under its login day; within a day the log's own order.
    EXPECT_EQ(logins, (QStringList{"vera", "galina", "boris", "dmitry"}));
    // vera's logout date, the next day, stays in her row under 05.03.
    EXPECT_EQ(r.text(QStringLiteral("D2")), QStringLiteral("06.03.2026"));
    // Four records fill rows 2 to 5, so the outline closes at row 5.
    EXPECT_EQ(r.cell(QStringLiteral("A5")).bottom, QStringLiteral("medium"));
}

// The only movement is on 04.03, a day before the period, so nothing is listed.
TEST(DayLogReport, APeriodWithoutRecordsGivesTheHeaderAloneOutlined) {
    TempDatabase tmp;
    addMovement(*tmp.db, QStringLiteral("04.03.2026"), QStringLiteral("17"), QStringLiteral("Крем"),
                QStringLiteral("Продажа"), QStringLiteral("1"));
    const XlsxReader r = buildAndRead(tmp, period(kStockMoves, "05.03.2026", "10.03.2026"));
    for (int c = 1; c <= 6; ++c) {
        const XlsxReader::Cell h = r.cell(cellName(1, c));
        EXPECT_EQ(h.top, QStringLiteral("medium")) << c;
        EXPECT_EQ(h.bottom, QStringLiteral("medium")) << c;
        EXPECT_TRUE(r.text(cellName(2, c)).isEmpty()) << c;
    }
    EXPECT_EQ(r.cell(QStringLiteral("A1")).left, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("F1")).right, QStringLiteral("medium"));
    // F1 takes both the outline's right edge and the quantity column's heavy left line, but the
    // header is never bold.
    EXPECT_EQ(r.cell(QStringLiteral("F1")).left, QStringLiteral("medium"));
    EXPECT_FALSE(r.cell(QStringLiteral("F1")).bold);
    // At most the formatted row after the header follows it.
    EXPECT_LE(r.lastRow(), 2);
}

// The third argument bounds the rows: three records need rows 2 to 4 and row 5 is formatted too,
// so 5 is enough and 4 is one short.
TEST(DayLogReport, RefusesRecordsThatDoNotFitOnOneSheet) {
    TempDatabase tmp;
    for (int i = 0; i < 3; ++i)
        addMovement(*tmp.db, QStringLiteral("05.03.2026"), QString::number(i), QStringLiteral("Крем"),
                    QStringLiteral("Продажа"), QStringLiteral("1"));
    const ReportPeriod day = ReportPeriod::make(d("05.03.2026"), d("05.03.2026"), false);
    // Records in rows 2 to 4, and the row below them is formatted as well.
    SheetWriter sheet;
    // Writes into the SheetWriter with no file; the same sheet then takes the failing build.
    EXPECT_NO_THROW(DayLogReport(*tmp.db, DayLogReport::stockMoves(), 5).build(sheet, day, ReportProgress{}));
    // Row 4, column 3 holds the third movement's code "2", so the records reached row 4.
    EXPECT_EQ(sheet.value(4, 3), QStringLiteral("2"));
    try {
        DayLogReport(*tmp.db, DayLogReport::stockMoves(), 4).build(sheet, day, ReportProgress{});
        ADD_FAILURE() << "built past the sheet's last row";
    } catch (const ReportError& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("больше 4 строк"))) << e.what();
    }
}
