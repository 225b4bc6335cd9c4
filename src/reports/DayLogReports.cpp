/*
 * Copies a dated log onto one sheet as text rows, following a Layout that names the table, its day
 * field and the columns. The two static layouts live for the whole program, which matters because
 * DayLogReport keeps its Layout by reference. build writes the header from the layout, reads the
 * period day by day through one TableRows, writes each record below the last, then draws the thin
 * grid, the heavy outline and the closing fonts, heights and alignment.
 */
#include "reports/DayLogReports.h"

#include "admin/WorkLog.h"
#include "reports/ReportError.h"
#include "reports/ReportPeriod.h"
#include "reports/SheetLayout.h"
#include "reports/TableRows.h"
#include "shop/ShopTables.h"

namespace helvant {

namespace {

using namespace sheet;

} // namespace

// Built once, on the first call, as a function-local static; the header font reaches column 10
// although there are five columns, and no column is marked.
const DayLogReport::Layout& DayLogReport::adminWork() {
    static const Layout layout{WorkLog::kTable,
                               WorkLog::kDateIn,
                               {{QStringLiteral("Логин"), 20, WorkLog::kLogin},
                                {QStringLiteral("Дата Вход"), 20, WorkLog::kDateIn},
                                {QStringLiteral("Время Вход"), 20, WorkLog::kTimeIn},
                                {QStringLiteral("Дата Выход"), 20, WorkLog::kDateOut},
                                {QStringLiteral("Время Выход"), 20, WorkLog::kTimeOut}},
                               10,
                               false};
    return layout;
}

// The header font covers the six columns, and the last column, the quantity, is bold behind a
// heavy line.
const DayLogReport::Layout& DayLogReport::stockMoves() {
    namespace M = ShopTables::Movements;
    static const Layout layout{ShopTables::movements,
                               M::date,
                               {{QStringLiteral("Дата"), 8, M::date},
                                {QStringLiteral("Администратор"), 20, M::admin},
                                {QStringLiteral("Код"), 5, M::code},
                                {QStringLiteral("Наименование"), 22, M::name},
                                {QStringLiteral("Действие"), 18, M::action},
                                {QStringLiteral("Количество"), 10, M::quantity}},
                               6,
                               true};
    return layout;
}

void DayLogReport::build(SheetWriter& sheet, const ReportPeriod& period, const ReportProgress& progress) {
    const int lastColumn = static_cast<int>(m_layout.columns.size());
    sheet.open();
    progress.set(1);
    sheet.setFontSize(range(1, 1, 1, m_layout.headerFontEnd), 10);
    sheet.setRowHeight(CellRef{1, 1}, 20);
    QStringList fields;
    for (int c = 1; c <= lastColumn; ++c) {
        const Column& column = m_layout.columns[static_cast<std::size_t>(c - 1)];
        sheet.setValue(1, c, column.header);
        sheet.setColumnWidth(c, column.width);
        if (c > 1)
            sheet.setBorder(CellRef{1, c}, Edge::Left, kThin);
        // Fields are gathered in column order, so a record's text at index c - 1 belongs in column
        // c.
        fields << column.field;
    }
    sheet.setBorder(range(2, 1, 2, lastColumn), Edge::Top, kThin);
    progress.set(4);

    TableRows log(m_db, m_layout.table, fields, m_layout.dayField);
    int row = 2;
    progress.set(5);
    // endSentinel() is excluded, so each day from firstDay() up to it is read once, with
    // cancellation checked once per day.
    for (Date day = period.firstDay(); day < period.endSentinel(); day = day.addDays(1)) {
        progress.checkCancelled();
        // With m_maxRows 10, the record for row 9 is written and row 10 is left for the closing
        // formatting; a record for row 10 throws before anything of it is written.
        for (const QStringList& record : log.read(day.text())) {
            // The row after the last record is formatted too.
            if (row + 1 > m_maxRows)
                throw ReportError(
                    QStringLiteral("Записи периода не помещаются на один лист (больше %1 строк). "
                                   "Выберите период короче.")
                        .arg(m_maxRows));
            for (int c = 1; c <= lastColumn; ++c)
                sheet.setValue(row, c, record[c - 1]);
            ++row;
        }
    }

    // n is the last written row; with no records it is 1 and the grid covers the header alone.
    const int n = row - 1;
    for (int c = 1; c <= lastColumn; ++c)
        sheet.setBorder(range(1, c, n, c), Edge::Left, kThin);
    for (int r = 1; r <= n; ++r)
        sheet.setBorder(range(r, 1, r, lastColumn), Edge::Top, kThin);
    if (m_layout.markLastColumn) {
        sheet.setBorder(range(1, lastColumn, n, lastColumn), Edge::Left, kMedium);
        if (n >= 2)
            sheet.setBold(range(2, lastColumn, n, lastColumn));
    }
    const CellRange table = range(1, 1, n, lastColumn);
    for (Edge e : {Edge::Left, Edge::Top, Edge::Bottom, Edge::Right})
        sheet.setBorder(table, e, kMedium);

    // These ranges end at row, one below the last record, so the closing row gets the body's
    // alignment, font and height.
    sheet.setHorizontalAlignment(range(1, 1, row, lastColumn), Align::Centre);
    sheet.setVerticalAlignment(range(1, 1, row, lastColumn), Align::Centre);
    sheet.setFontSize(range(2, 1, row, lastColumn), 9);
    sheet.setRowHeight(range(2, 1, row, lastColumn), 10.4);
}

} // namespace helvant
