/*
 * Builds the sales report on a SheetWriter: a header row, one block of rows per sale read day by
 * day, then a three-row summary of money, sale count and paid minutes. Totals carries the next
 * free row and the running sums from writeSale to writeSummary. Before each sale, build's place
 * lambda checks that the block still fits with room for the summary; otherwise it closes the sheet
 * and starts another with its own header. closeSheet runs only once all of a sheet's rows are
 * written, since its ranges end at the last row.
 */
#include "reports/SalesReport.h"

#include "core/Decimal.h"
#include "core/SaleTables.h"
#include "core/ValueText.h"
#include "reports/ReportError.h"
#include "reports/ReportPeriod.h"
#include "reports/SalesDayReader.h"
#include "reports/SheetLayout.h"
#include "reports/SheetWriter.h"

namespace helvant {

namespace {

using namespace sheet;

// Row 1 holds the eight headings in columns A to H, each also setting its column's width; the thin
// top edge on row 2 separates them from the first sale.
void writeHeader(SheetWriter& sheet) {
    sheet.setFontSize(range(1, A, 1, H), 10);
    sheet.setRowHeight(CellRef{1, A}, 20);
    const struct {
        const char* text;
        double width;
    } columns[] = {{"№продажи,дата", 12}, {"Код", 7},      {"Наименование", 40}, {"Кол-во", 5.5},
                   {"Цена", 5.5},         {"Скидка", 5.5}, {"Сумма", 6},         {"Примечание", 60}};
    int c = A;
    for (const auto& col : columns) {
        sheet.setValue(1, c, QString::fromUtf8(col.text));
        sheet.setColumnWidth(c, col.width);
        ++c;
    }
    sheet.setBorder(range(2, A, 2, G), Edge::Top, kThin);
}

QString saleTitle(const SalesDayReader::Sale& s) {
    QString title = s.client + QStringLiteral(", ") + s.payment;
    // Only the exact text "0" counts as no discount; for example discount "5" gives "client,
    // payment, скидка 5%".
    if (s.discount != QStringLiteral("0"))
        title += QStringLiteral(", скидка ") + s.discount + QStringLiteral("%");
    return title;
}

QString where(const SalesDayReader::Sale& s) {
    return QStringLiteral("Продажа №%1 от %2").arg(s.number, s.date);
}

struct Totals {
    // Row 1 is the header, so the first block starts at row 2; row always points at the next free
    // row of the current sheet.
    int row = 2;
    int salesCount = 0;
    std::int64_t minutesPaid = 0;
    Decimal moneyTotal;
};

// The rows the summary takes below the table.
constexpr int kSummaryRows = 3;

// A block takes lines + 2 rows from t.row: the header row r, one row per line, and a closing row
// with the administrator and total. For example, r = 2 with two lines fills rows 2 to 5 and moves
// t.row to 6.
void writeSale(SheetWriter& sheet, const SalesDayReader::Sale& sale, Totals& t) {
    const int r = t.row;
    const int n = static_cast<int>(sale.lines.size());
    sheet.setBorder(range(r, A, r, G), Edge::Top, kMedium);
    sheet.setBorder(range(r, B, r, G), Edge::Bottom, kThin);
    sheet.setBorder(CellRef{r, A}, Edge::Right, kThin);

    sheet.setValue(r, A, sale.number);
    sheet.setValue(r, B, saleTitle(sale));
    // A sale without lines shows its own date and time.
    const QString date = n > 0 ? sale.lines.front().date : sale.date;
    const QString time = n > 0 ? sale.lines.front().time : sale.time;
    sheet.setValue(r + 1, A, date + QStringLiteral(" ") + time);
    sheet.setHorizontalAlignment(CellRef{r, A}, Align::Left);
    sheet.setHorizontalAlignment(CellRef{r + 1, A}, Align::Left);
    sheet.setHorizontalAlignment(CellRef{r, B}, Align::Left);
    sheet.setBold(CellRef{r, A});
    sheet.setBold(CellRef{r, B});
    sheet.merge(range(r, B, r, G));
    // With no lines this range is the single cell at r + 1, which merge leaves alone.
    sheet.merge(range(r + 1, A, r + n + 1, A));

    for (int k = 1; k <= n; ++k) {
        const SalesDayReader::Line& line = sale.lines[static_cast<std::size_t>(k - 1)];
        const int lr = r + k;
        sheet.setValue(lr, B, line.code);
        sheet.setValue(lr, C, line.name);
        sheet.setValue(lr, D, line.quantity);
        sheet.setValue(lr, E, line.price);
        sheet.setValue(lr, F, line.discounted);
        sheet.setValue(lr, G, line.sum);
        sheet.setValue(lr, H, line.note);
        sheet.setHorizontalAlignment(range(lr, D, lr, G), Align::Centre);
        sheet.setHorizontalAlignment(CellRef{lr, B}, Align::Right);
        sheet.setHorizontalAlignment(CellRef{lr, C}, Align::Left);
        if (!line.note.isEmpty())
            sheet.setFillColour(CellRef{lr, H}, SheetWriter::kHighlight);
        if (line.code == SaleTables::sessionCode) {
            // Paid minutes come from the quantity, which must be a whole number; anything else
            // throws ReportError naming the sale and ends the build.
            const auto minutes = ValueText::tryParseWhole(line.quantity);
            if (!minutes)
                throw ReportError(QStringLiteral("%1: количество минут \"%2\" не является целым числом.")
                                      .arg(where(sale), line.quantity));
            t.minutesPaid += *minutes;
        }
    }
    for (int row = r; row <= r + n + 1; ++row)
        sheet.setBorder(range(row, B, row, G), Edge::Bottom, kThin);
    for (int c = B; c <= H; ++c)
        sheet.setBorder(range(r + 1, c, r + n + 1, c), Edge::Left, kThin);

    const int a = r + n + 1;
    sheet.merge(range(a, B, a, E));
    sheet.setValue(a, B, QStringLiteral("Администратор: ") + sale.admin);
    sheet.setValue(a, F, QStringLiteral("Итог:"));
    sheet.setValue(a, G, sale.total);
    sheet.setHorizontalAlignment(CellRef{a, B}, Align::Left);
    sheet.setHorizontalAlignment(CellRef{a, F}, Align::Right);
    sheet.setHorizontalAlignment(CellRef{a, G}, Align::Centre);
    sheet.setBold(CellRef{a, F});
    sheet.setBold(CellRef{a, G});

    // The total is checked only after the block is on the sheet, so a bad total throws with the
    // sale's cells already written.
    const auto total = Decimal::tryParse(sale.total);
    if (!total)
        throw ReportError(QStringLiteral("%1: итог \"%2\" не является числом.").arg(where(sale), sale.total));
    t.moneyTotal += *total;
    ++t.salesCount;
    t.row += n + 2;
}

// The table's heavy outline over rows 1 to last, then the closing look of rows 1 to end.
void closeSheet(SheetWriter& sheet, int last, int end) {
    const CellRange table = range(1, A, last, G);
    for (Edge e : {Edge::Left, Edge::Top, Edge::Bottom, Edge::Right})
        sheet.setBorder(table, e, kMedium);
    sheet.setVerticalAlignment(range(1, A, end, G), Align::Centre);
    // range(2, A, end, G) needs end of at least 2, or the writer's range check would throw.
    if (end >= 2) {
        sheet.setFontSize(range(2, A, end, G), 9);
        sheet.setRowHeight(range(2, A, end, G), 10.4);
    }
}

void writeSummary(SheetWriter& sheet, int s, const Totals& t) {
    // Rows s to s + 2 hold the totals: labels merged over D to F and set right, values centred in
    // G, in a heavy frame.
    sheet.setHorizontalAlignment(range(s, D, s + 2, D), Align::Right);
    sheet.setHorizontalAlignment(range(s, G, s + 2, G), Align::Centre);
    const CellRange block = range(s, D, s + 2, G);
    sheet.setBorder(block, Edge::Left, kMedium);
    sheet.setBorder(block, Edge::Bottom, kMedium);
    sheet.setBorder(block, Edge::Right, kMedium);
    sheet.setBorder(range(s, G, s + 2, G), Edge::Left, kMedium);
    sheet.setBorder(range(s + 1, D, s + 1, G), Edge::Top, kThin);
    sheet.setBorder(range(s + 1, D, s + 1, G), Edge::Bottom, kThin);
    sheet.setBold(block);
    const QString labels[] = {QStringLiteral("Сумма:"), QStringLiteral("Продаж:"),
                              QStringLiteral("Минут оплачено:")};
    const QString values[] = {formatAmount(t.moneyTotal), ValueText::wholeText(t.salesCount),
                              ValueText::wholeText(t.minutesPaid)};
    for (int i = 0; i < 3; ++i) {
        sheet.merge(range(s + i, D, s + i, F));
        sheet.setValue(s + i, D, labels[i]);
        sheet.setValue(s + i, G, values[i]);
    }
}

} // namespace

void SalesReport::build(SheetWriter& sheet, const ReportPeriod& period, const ReportProgress& progress) {
    sheet.open();
    progress.set(1);
    const QString name = QString::fromUtf8(sheetName);
    sheet.nameSheet(name);
    progress.set(3);
    writeHeader(sheet);
    progress.set(4);

    Totals t;
    SalesDayReader reader(m_db);
    progress.set(5);

    // A period longer than a sheet holds goes on over further sheets, each with the header and
    // its own outline; a sale's block is never split, and the summary of the whole period ends
    // the last sheet. Every sheet keeps room for the summary, as any of them may be the last.
    int sheets = 1;
    auto place = [&](const SalesDayReader::Sale& sale) {
        const std::int64_t rows = static_cast<std::int64_t>(sale.lines.size()) + 2;
        // A block that cannot fit even on a fresh sheet, between the header and the summary, is an
        // error; for example, with 10 rows a sheet, a sale with five lines needs 1 + 7 + 3 = 11
        // rows.
        if (1 + rows + kSummaryRows > m_maxRows)
            throw ReportError(QStringLiteral("%1 занимает %2 строк и не помещается на лист вместе с итогами "
                                             "(на листе не больше %3 строк).")
                                  .arg(where(sale))
                                  .arg(rows)
                                  .arg(m_maxRows));
        // The block would end at t.row + rows - 1. For example, with 20 rows a sheet, t.row 12 and
        // a block of 7 rows, 12 + 6 + 3 = 21 forces a new sheet.
        if (t.row + rows - 1 + kSummaryRows > m_maxRows) {
            closeSheet(sheet, t.row - 1, t.row - 1);
            sheet.addSheet(QStringLiteral("%1 (%2)").arg(name).arg(++sheets));
            writeHeader(sheet);
            t.row = 2;
        }
        writeSale(sheet, sale, t);
    };

    for (Date day = period.firstDay(); day < period.endSentinel(); day = day.addDays(1)) {
        progress.checkCancelled();
        const auto sales = reader.read(day);
        const int count = static_cast<int>(sales.size());
        int shown = -1;
        for (int k = 1; k <= count; ++k) {
            place(sales[static_cast<std::size_t>(k - 1)]);
            // Progress climbs to 100 again within each day and is reported only when the percent
            // changes; a day with no sales never enters the loop, so count is never zero here.
            const int percent = k * 100 / count;
            if (percent != shown) {
                progress.set(percent);
                shown = percent;
            }
        }
    }

    // The summary goes right below the last block, and the final closeSheet also gives the
    // summary's three rows their font and alignment.
    const int last = t.row - 1;
    const int s = last + 1;
    writeSummary(sheet, s, t);
    closeSheet(sheet, last, s + kSummaryRows - 1);
}

} // namespace helvant
