/*
 * Builds a sheet of tanning minutes for each day and bed over a report period: a header row, one
 * row for each day that had tanning lines, and a totals row. For each day it reads the day's
 * tanning sale lines, then the day's sale headers, keyed by sale number. Each line adds its own
 * minutes and its sale's pass minutes to its bed; the bed number is parsed from the line's item
 * name. An unreadable number, a bed outside the grid or a missing header stops the report with a
 * ReportError that names the sale and day. Progress passes through a wrapper that caps it at 100
 * and skips repeats, and cancellation is checked once per day.
 */
#include "reports/BedWorkReport.h"

#include "core/SaleTables.h"
#include "core/SharedTables.h"
#include "core/ValueText.h"
#include "reports/DayQuery.h"
#include "reports/ReportError.h"
#include "reports/ReportPeriod.h"
#include "reports/SheetLayout.h"
#include "reports/SheetWriter.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdint>

namespace helvant {

namespace {

using namespace sheet;

// A day, one column per bed (bed k in column k + 1), the day's total.
static_assert(R == kMaxBeds + 2);

using PerBed = std::array<std::int64_t, kMaxBeds + 1>; // by bed number; [0] unused

// Column A holds the dates, bed k sits in column k + 1 and column R holds the day's total; bed
// columns up to J are narrower than the ones after it.
void writeHeader(SheetWriter& sheet) {
    sheet.setFontSize(range(1, A, 1, R), 10);
    sheet.setRowHeight(CellRef{1, A}, 20);
    sheet.setValue(1, A, QStringLiteral("Дата"));
    sheet.setColumnWidth(A, 8);
    for (int bed = 1; bed <= kMaxBeds; ++bed) {
        const int c = bed + 1;
        sheet.setValue(1, c, QStringLiteral("№%1").arg(bed));
        sheet.setColumnWidth(c, c <= J ? 3.2 : 3.8);
    }
    sheet.setValue(1, R, QStringLiteral("Всего"));
    sheet.setColumnWidth(R, 6);
    // The header gets thin dividers from B to J and a thin line beneath it over A to J.
    for (int c = A + 1; c <= J; ++c)
        sheet.setBorder(CellRef{1, c}, Edge::Left, kThin);
    sheet.setBorder(range(2, A, 2, J), Edge::Top, kThin);
}

struct TanningLine {
    QString minutes, name, number;
};

QString where(const TanningLine& line, const Date& day) {
    return QStringLiteral("Продажа №%1 от %2").arg(line.number, day.text());
}

// Throws rather than count unreadable text as 0, so no total is written from a guessed value.
std::int64_t wholeOrThrow(const QString& text, const QString& what, const TanningLine& line,
                          const Date& day) {
    const auto value = ValueText::tryParseWhole(text);
    if (!value)
        throw ReportError(
            QStringLiteral("%1: %2 \"%3\" не является целым числом.").arg(where(line, day), what, text));
    return *value;
}

int bedOf(const TanningLine& line, const Date& day) {
    // The bed number is the text that follows the session prefix in the item name; the prefix
    // followed by "3" gives bed 3.
    const auto bed = ValueText::tryParseWhole(line.name.mid(SaleTables::sessionNamePrefix.size()));
    if (!bed)
        throw ReportError(
            QStringLiteral("%1: в строке \"%2\" нет номера солярия.").arg(where(line, day), line.name));
    // The grid has a column for each of the beds a board drives and for no other.
    if (*bed < 1 || *bed > kMaxBeds)
        throw ReportError(QStringLiteral("%1: солярия №%2 нет в отчёте (в нём солярии с 1 по %3).")
                              .arg(where(line, day))
                              .arg(*bed)
                              .arg(kMaxBeds));
    return static_cast<int>(*bed);
}

// Sets the progress, saying nothing when it stays the same. The bar shows more than 100 as full.
class Progress {
public:
    explicit Progress(const ReportProgress& progress) : m_progress(progress) {}
    void set(int value) {
        // On row 12, for instance, 10 * row + 3 gives 123, which is shown as 100.
        value = std::min(value, 100);
        if (value != m_shown) {
            m_progress.set(value);
            m_shown = value;
        }
    }

private:
    const ReportProgress& m_progress;
    // Starts at -1, so the first call always reaches the bar.
    int m_shown = -1;
};

} // namespace

void BedWorkReport::build(SheetWriter& sheet, const ReportPeriod& period, const ReportProgress& progress) {
    Progress shown(progress);
    sheet.open();
    shown.set(1);
    writeHeader(sheet);
    shown.set(4);

    // Only tanning lines count; a day without any gives no row, whatever else was sold.
    DayQuery lines(m_db, SaleTables::lines, SaleTables::date,
                   {SaleTables::quantity, SaleTables::itemName, SaleTables::number},
                   {{SaleTables::code, SaleTables::sessionCode}});
    // The day's sale headers: value 0 is the sale number and value 1 the minutes taken from a
    // pass.
    DayQuery sales(m_db, SaleTables::sales, SaleTables::date, {SaleTables::number, SaleTables::fromPass});
    int row = 2;
    // Sums for each bed over all days written, for the totals row.
    PerBed bedTotals{};
    shown.set(5);

    std::vector<TanningLine> dayLines;
    // Reused across days and cleared before each day's headers are read.
    QHash<QString, QString> fromPassOf;
    // The end sentinel itself is excluded; days advance one at a time.
    for (Date day = period.firstDay(); day < period.endSentinel(); day = day.addDays(1)) {
        progress.checkCancelled();
        dayLines.clear();
        lines.run(day);
        while (lines.next())
            dayLines.push_back({lines.value(0), lines.value(1), lines.value(2)});
        lines.finish();
        // Tested before the headers are read, so a day without tanning costs a single query.
        if (dayLines.empty())
            continue;

        // A line's sale is the first header of the day with its number.
        fromPassOf.clear();
        sales.run(day);
        while (sales.next()) {
            const QString number = sales.value(0);
            // A later header with a number already seen is ignored.
            if (!fromPassOf.contains(number))
                fromPassOf.insert(number, sales.value(1));
        }
        sales.finish();

        // Zero for every bed at the start of each day.
        PerBed dayMinutes{};
        for (const TanningLine& line : dayLines) {
            const int bed = bedOf(line, day);
            // Two lines on bed 2 of 10 and 5 minutes, from sales with 0 minutes taken from a pass,
            // give bed 2 a total of 15.
            dayMinutes[bed] += wholeOrThrow(line.minutes, QStringLiteral("количество минут"), line, day);
            shown.set(10 * row + 1);
            const auto header = fromPassOf.constFind(line.number);
            if (header == fromPassOf.cend())
                throw ReportError(QStringLiteral("%1: запись продажи не найдена, поэтому неизвестно, "
                                                 "сколько минут списано с абонемента.")
                                      .arg(where(line, day)));
            shown.set(10 * row + 2);
            // A sale's pass minutes are added once for each of its tanning lines.
            dayMinutes[bed] +=
                wholeOrThrow(header.value(), QStringLiteral("списано с абонемента"), line, day);
            shown.set(10 * row + 3);
        }

        sheet.setValue(row, A, day.text());
        std::int64_t dayTotal = 0;
        for (int bed = 1; bed <= kMaxBeds; ++bed) {
            // Every bed column is written, including beds with nothing that day.
            sheet.setValue(row, bed + 1, ValueText::wholeText(dayMinutes[bed]));
            dayTotal += dayMinutes[bed];
            bedTotals[bed] += dayMinutes[bed];
        }
        sheet.setValue(row, R, ValueText::wholeText(dayTotal));
        ++row;
    }

    // The totals row: its label and the beds' totals, no grand total.
    sheet.setValue(row, A, QStringLiteral("Итого"));
    for (int bed = 1; bed <= kMaxBeds; ++bed)
        sheet.setValue(row, bed + 1, ValueText::wholeText(bedTotals[bed]));
    ++row;
    // The last row of the table is the totals row.
    const int table = row - 1;

    for (int c = A; c <= R; ++c)
        sheet.setBorder(range(1, c, table, c), Edge::Left, kThin);
    for (int r = 1; r <= table; ++r)
        sheet.setBorder(range(r, A, r, R), Edge::Top, kThin);
    // A medium rule sets the total column apart from the beds.
    sheet.setBorder(range(1, R, table, R), Edge::Left, kMedium);
    // Bold down the total column from row 2; in the totals row that cell stays empty.
    sheet.setBold(range(2, R, table, R));
    for (Edge e : {Edge::Left, Edge::Top, Edge::Bottom, Edge::Right})
        sheet.setBorder(range(1, A, table, R), e, kMedium);

    // Alignment, font size and row height use row, one past the table, as their last row.
    sheet.setHorizontalAlignment(range(1, A, row, R), Align::Centre);
    sheet.setVerticalAlignment(range(1, A, row, R), Align::Centre);
    sheet.setFontSize(range(2, A, row, R), 9);
    sheet.setRowHeight(range(2, A, row, R), 10.4);
}

} // namespace helvant
