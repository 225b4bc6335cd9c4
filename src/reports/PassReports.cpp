/*
 * Builds two sheets of passes: every pass with a balance left, and the passes whose last day falls
 * in a report period. Both write the same header and put each pass on a row through writePass. A
 * shared Totals carries the next row, the count and the minutes left into finish, which writes
 * them below the list. Balances are read as texts, and "0" marks a pass as used up.
 */
#include "reports/PassReports.h"

#include "core/Database.h"
#include "core/Decimal.h"
#include "core/Schema.h"
#include "core/ValueText.h"
#include "passes/PassTables.h"
#include "reports/DayQuery.h"
#include "reports/ReportError.h"
#include "reports/ReportPeriod.h"
#include "reports/SheetLayout.h"
#include "reports/SheetWriter.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cstdint>

namespace helvant {

namespace {

using namespace sheet;

// The fields listed, in the order of the columns A to G.
const QStringList& listedFields() {
    static const QStringList fields{PassTables::passNumber, PassTables::passClient, PassTables::passName,
                                    PassTables::passLeft,   PassTables::passBeds,   PassTables::passIssued,
                                    PassTables::passLastDay};
    return fields;
}
// Index of the balance within listedFields. It holds only while passLeft stays fourth there.
constexpr int kLeft = D - A; // the balance among the listed fields

// Compared as text, so only the exact "0" counts as used up.
const QString kUsedUp = QStringLiteral("0");

void writeHeader(SheetWriter& sheet, double height) {
    sheet.setFontSize(range(1, A, 1, H), 10);
    sheet.setRowHeight(CellRef{1, A}, height);
    const struct {
        const char* text;
        double width;
    } columns[] = {{"№_абон.", 10}, {"Клиент", 15},      {"Название абонемента", 23}, {"Ост.", 3.5},
                   {"Солярий", 10}, {"Дата выдачи", 12}, {"Действует до", 8}};
    int c = A;
    for (const auto& col : columns) {
        sheet.setValue(1, c, QString::fromUtf8(col.text));
        sheet.setColumnWidth(c, col.width);
        ++c;
    }
}

struct Totals {
    // Row 1 is the header, so passes start on row 2.
    int row = 2;
    int passCount = 0;
    std::int64_t minutesLeft = 0;
};

// Accepts any record with value(int), here QueryRecord and DayQuery; field c − A goes to column c.
// The caller adds the minutes, since only it has parsed the balance.
template <typename Record> void writePass(SheetWriter& sheet, const Record& pass, Totals& t) {
    for (int c = A; c <= G; ++c)
        sheet.setValue(t.row, c, pass.value(c - A));
    ++t.passCount;
    ++t.row;
}

QString notWhole(const QString& number, const QString& left) {
    return QStringLiteral("Абонемент №%1: остаток \"%2\" не является целым числом.").arg(number, left);
}

// The summary below the list, its lines and the closing formatting.
void finish(SheetWriter& sheet, Totals& t) {
    // Labels are merged over E and F, numbers sit in G. t.row ends on the last summary row.
    int row = t.row;
    sheet.merge(range(row, E, row, F));
    sheet.setValue(row, E, QStringLiteral("Абонементов:"));
    sheet.setValue(row, G, ValueText::wholeText(t.passCount));
    ++row;
    sheet.merge(range(row, E, row, F));
    sheet.setValue(row, E, QStringLiteral("Минут осталось:"));
    sheet.setValue(row, G, ValueText::wholeText(t.minutesLeft));

    frameSummaryTable(sheet, row, E);

    sheet.setVerticalAlignment(range(1, A, row, G), Align::Centre);
    sheet.setFontSize(range(2, A, row, G), 9);
    sheet.setRowHeight(range(2, A, row, G), 10.4);
    t.row = row;
}

QSqlQuery exec(Database& db, const QString& sql) {
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DataError(q.lastError().text());
    return q;
}

// One record of a whole-table query, read as texts.
struct QueryRecord {
    const QSqlQuery& query;
    // Reads the query's current record, so it is meaningful only after next() returned true.
    QString value(int index) const { return query.value(index).toString(); }
};

} // namespace

void PassReports::buildActive(SheetWriter& sheet, const ReportProgress& progress) {
    sheet.open();
    progress.set(1);
    writeHeader(sheet, 25);
    progress.set(4);

    const QString table = Schema::quote(PassTables::passes);
    // The row count serves only for the percentage. It is finished before the list query runs.
    QSqlQuery counted = exec(m_db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    const std::int64_t count = counted.next() ? counted.value(0).toLongLong() : 0;
    counted.finish();
    QStringList columns;
    for (const QString& f : listedFields())
        columns << Schema::quote(f);
    QSqlQuery passes = exec(
        m_db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                  .arg(columns.join(QStringLiteral(", ")), table, m_db.storageOrder(PassTables::passes)));

    Totals t;
    std::int64_t k = 0;
    int shown = 4;
    const QueryRecord pass{passes};
    while (passes.next()) {
        ++k;
        // Checks for cancellation once every 256 rows.
        if ((k & 0xFF) == 0)
            progress.checkCancelled();
        const QString left = pass.value(kLeft);
        // A pass without a balance is a broken record, not the end of the list: the passes after
        // it are listed all the same.
        if (!left.isEmpty() && left != kUsedUp) {
            // Any balance that is not whole stops the whole sheet, including one that is no number
            // at all.
            const auto minutes = ValueText::tryParseWhole(left);
            if (!minutes)
                throw ReportError(notWhole(pass.value(0), left));
            writePass(sheet, pass, t);
            t.minutesLeft += *minutes;
        }
        // min keeps the percentage at 100 when more rows come than were counted; 250 of 1000 rows
        // gives 25. Progress is sent only when the value changes, starting from the 4 already set.
        const int percent =
            count > 0 ? static_cast<int>(std::min<std::int64_t>(k, count) * 100 / count) : 100;
        if (percent != shown) {
            progress.set(percent);
            shown = percent;
        }
    }
    finish(sheet, t);
}

void PassReports::buildBurnt(SheetWriter& sheet, const ReportPeriod& period, const ReportProgress& progress) {
    sheet.open();
    progress.set(1);
    writeHeader(sheet, 20);
    sheet.setBorder(range(2, A, 2, G), Edge::Top, kThin);
    progress.set(4);
    DayQuery expiring(m_db, PassTables::passes, PassTables::passLastDay, listedFields());
    progress.set(5);

    Totals t;
    // Runs one query per day, up to but not including endSentinel. Cancellation is checked daily,
    // and finish() closes each day's result before the next run.
    for (Date day = period.firstDay(); day < period.endSentinel(); day = day.addDays(1)) {
        progress.checkCancelled();
        expiring.run(day);
        while (expiring.next()) {
            const QString left = expiring.value(kLeft);
            if (left == kUsedUp)
                continue;
            const int r = t.row;
            // A medium line above each pass separates it from the one before.
            sheet.setBorder(range(r, A, r, G), Edge::Top, kMedium);
            sheet.setBorder(range(r, B, r, G), Edge::Bottom, kThin);
            sheet.setBorder(CellRef{r, A}, Edge::Right, kThin);
            // A balance that is no number at all is listed for the administrator to see; one with
            // a fraction cannot be counted in whole minutes.
            if (const auto minutes = ValueText::tryParseWhole(left))
                t.minutesLeft += *minutes;
            else if (Decimal::tryParse(left))
                throw ReportError(notWhole(expiring.value(0), left));
            writePass(sheet, expiring, t);
        }
        expiring.finish();
    }
    finish(sheet, t);
}

} // namespace helvant
