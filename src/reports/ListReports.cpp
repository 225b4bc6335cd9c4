/*
 * Writes whole tables onto a sheet, one record per row from row 2: a header through writeHeader,
 * the records, then lines, an outline and closeSheet's formatting over the rows through the one
 * below the body. Progress reaches 5 once the header is written; WalkProgress then reports each
 * record and checks for cancellation. clients reads a filtered, sorted cursor and adds a two-row
 * summary; goods reads the catalogue once, splits it by group and writes a titled block per group
 * with goods; administrators reads every administrator and marks the last column.
 */
#include "reports/ListReports.h"

#include "admin/Administrators.h"
#include "core/Decimal.h"
#include "core/Plural.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "reports/ReportError.h"
#include "reports/SheetLayout.h"
#include "reports/SheetWriter.h"
#include "reports/TableRows.h"
#include "shop/ShopTables.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace helvant::ListReports {

namespace {

using namespace sheet;

// field refers to a column name rather than holding its own text, so a vector of ColumnDef must
// not outlive the names it was built from.
struct ColumnDef {
    const char* header;
    double width;
    const QString& field;
};

// Font size 10 over row 1 up to fontEnd, the row's height, the titles and the widths.
void writeHeader(SheetWriter& sheet, const std::vector<ColumnDef>& columns, int fontEnd, double height) {
    sheet.setFontSize(range(1, A, 1, fontEnd), 10);
    sheet.setRowHeight(CellRef{1, A}, height);
    // Titles go left to right from column A, one per definition, so the vector's order is the
    // sheet's.
    int c = A;
    for (const ColumnDef& col : columns) {
        sheet.setValue(1, c, QString::fromUtf8(col.header));
        sheet.setColumnWidth(c, col.width);
        ++c;
    }
}

// The thin left line of each header cell from B to lineEnd, and the thin line under the
// header over A to G.
void writeHeaderLines(SheetWriter& sheet, int lineEnd) {
    for (int c = B; c <= lineEnd; ++c)
        sheet.setBorder(CellRef{1, c}, Edge::Left, kThin);
    sheet.setBorder(range(2, A, 2, G), Edge::Top, kThin);
}

void outline(SheetWriter& sheet, const CellRange& table) {
    for (Edge e : {Edge::Left, Edge::Top, Edge::Bottom, Edge::Right})
        sheet.setBorder(table, e, kMedium);
}

// Vertical centre over the table and its closing row, body font and row height below the header.
void closeSheet(SheetWriter& sheet, int last, int lastColumn) {
    sheet.setVerticalAlignment(range(1, A, last, lastColumn), Align::Centre);
    sheet.setFontSize(range(2, A, last, lastColumn), 9);
    sheet.setRowHeight(range(2, A, last, lastColumn), 10.4);
}

// Reports a walk's progress only when the percentage changes, and stops it when asked to.
class WalkProgress {
public:
    WalkProgress(const ReportProgress& progress, int offset) : m_progress(progress), m_offset(offset) {}
    void at(int recordNumber, int recordCount) {
        m_progress.checkCancelled();
        // The offset is added before the cap: with offset 5, record 50 of 100 gives 55 and record
        // 100 of 100 gives 105, shown as 100.
        const int percent = std::min(100, m_offset + recordNumber * 100 / recordCount);
        // set is called only when the value changes, so a long list sends at most one update per
        // percentage.
        if (percent != m_shown) {
            m_progress.set(percent);
            m_shown = percent;
        }
    }

private:
    const ReportProgress& m_progress;
    int m_offset;
    // -1 is no percentage, so the first call always shows one.
    int m_shown = -1;
};

} // namespace

void clients(Database& db, const Filter& filter, const QString& sortField, SheetWriter& sheet,
             const ReportProgress& progress) {
    namespace T = ClientTable;
    Table list(db, T::name);
    list.setFilter(filter);
    list.setSort(sortField);

    sheet.open();
    progress.set(1);
    const std::vector<ColumnDef> columns{{"№", 4, T::number},        {"Фамилия", 10, T::surname},
                                         {"Имя", 10, T::firstName},  {"Отчество", 10, T::patronymic},
                                         {"Телефон", 10, T::phone},  {"Др", 10, T::birthDate},
                                         {"№_абон", 8, T::pass},     {"Скидка", 6, T::discount},
                                         {"Потрачено", 8, T::spent}, {"Добавлен", 8, T::added},
                                         {"№_Карты", 8, T::card}};
    writeHeader(sheet, columns, K, 25);
    progress.set(5);

    int row = 2;
    int passHolders = 0;
    Decimal spentTotal;
    // The walk starts from the 5 the header reached, so the list fills 5 to 100.
    WalkProgress walk(progress, 5);
    const int count = list.recordCount();
    int k = 0;
    for (list.first(); !list.eof(); list.next()) {
        int c = A;
        for (const ColumnDef& col : columns)
            sheet.setValue(row, c++, list.field(col.field));
        const QString spent = list.field(T::spent);
        // Every client's spent text must parse; one that does not stops the report with the
        // client's number, before the summary is written.
        const auto amount = Decimal::tryParse(spent);
        if (!amount)
            throw ReportError(QStringLiteral("Клиент №%1: потрачено \"%2\" не является числом.")
                                  .arg(list.field(T::number), spent));
        spentTotal += *amount;
        // A client counts as holding a pass whenever the pass field is not empty, whatever it
        // holds.
        if (!list.field(T::pass).isEmpty())
            ++passHolders;
        ++row;
        walk.at(++k, count);
    }

    // The summary starts on the row after the last client: with three clients in rows 2 to 4, the
    // pass count is in row 5 and the spent total in row 6, titles merged over I:J and values in K.
    sheet.merge(range(row, I, row, J));
    sheet.setValue(row, I, QStringLiteral("Абонементов:"));
    sheet.setValue(row, K, ValueText::wholeText(passHolders));
    ++row;
    sheet.merge(range(row, I, row, J));
    sheet.setValue(row, I, QStringLiteral("Потрачено:"));
    sheet.setValue(row, K, formatAmount(spentTotal));

    frameSummaryTable(sheet, row, I);
    // row is the summary's last row here, so the closing formatting reaches it.
    closeSheet(sheet, row, K);
}

void goods(Database& db, const QString& sortField, SheetWriter& sheet, const ReportProgress& progress) {
    namespace T = ShopTables::Goods;
    sheet.open();
    progress.set(1);
    const std::vector<ColumnDef> columns{{"Код", 5.5, T::code},       {"Наименование", 34, T::name},
                                         {"Цена", 4.5, T::price},     {"Скидка", 5.5, T::takesDiscount},
                                         {"Штучный", 7, T::byPiece},  {"Добавлен", 12, T::added},
                                         {"ШтрихКод", 12, T::barcode}};
    writeHeader(sheet, columns, H, 20);
    writeHeaderLines(sheet, G);
    progress.set(5);

    // The catalogue read once, through a cursor sorted as the warehouse's list is, and split by
    // group. Without a sort the records come in the order they were added, which is the order of
    // `Код`, the key the database gives each new article.
    Table catalogue(db, ShopTables::goods);
    catalogue.setSort(sortField);
    // Each group's goods keep the cursor's sort order; goods under a group name that no groups
    // record matches are never written.
    QHash<QString, std::vector<QStringList>> goodsOf;
    for (catalogue.first(); !catalogue.eof(); catalogue.next()) {
        QStringList item;
        item.reserve(static_cast<qsizetype>(columns.size()));
        for (const ColumnDef& col : columns)
            item << catalogue.field(col.field);
        goodsOf[catalogue.field(T::group)].push_back(std::move(item));
    }
    // Only the name is read, and groups are written in the order TableRows gives them.
    const auto groups = TableRows(db, ShopTables::groups, {ShopTables::Groups::name}).read();

    int row = 2;
    WalkProgress walk(progress, 0);
    const int count = static_cast<int>(groups.size());
    for (int k = 1; k <= count; ++k) {
        const QString& name = groups[static_cast<std::size_t>(k - 1)].front();
        // g is the row for the group's title; its items follow directly below it.
        const int g = row;
        // Drawn before the group is known to have goods: a group without goods leaves its
        // lines to the next one, or below the list when no group with goods follows.
        sheet.setBorder(range(g, A, g, G), Edge::Top, kMedium);
        sheet.setBorder(range(g, A, g, G), Edge::Bottom, kThin);
        const auto found = goodsOf.constFind(name);
        if (found != goodsOf.cend()) {
            const std::vector<QStringList>& items = found.value();
            const int n = static_cast<int>(items.size());
            // The title joins the name with goodsCountText(n), then is bold and merged across A to
            // G.
            sheet.setValue(g, A, name + QStringLiteral(", ") + goodsCountText(n));
            sheet.setBold(CellRef{g, A});
            sheet.merge(range(g, A, g, G));
            for (int i = 1; i <= n; ++i) {
                const QStringList& item = items[static_cast<std::size_t>(i - 1)];
                for (int c = A; c <= G; ++c)
                    sheet.setValue(g + i, c, item[c - 1]);
            }
            // Bottom lines run from the title through the last item; thin lines between columns
            // are drawn for the items only.
            for (int r = g; r <= g + n; ++r)
                sheet.setBorder(range(r, A, r, G), Edge::Bottom, kThin);
            for (int c = B; c <= G; ++c)
                sheet.setBorder(range(g + 1, c, g + n, c), Edge::Left, kThin);
            sheet.setHorizontalAlignment(range(g + 1, A, g + n, A), Align::Right);
            sheet.setHorizontalAlignment(range(g + 1, B, g + n, B), Align::Left);
            sheet.setHorizontalAlignment(range(g + 1, C, g + n, G), Align::Centre);
            // The next group starts right after this one: with g 2 and three goods, the items take
            // rows 3 to 5 and row becomes 6. A group without goods leaves row unchanged.
            row = g + n + 1;
        }
        walk.at(k, count);
    }
    // row - 1 is the last written row, or the header alone when no group had goods.
    outline(sheet, range(1, A, row - 1, G));
    closeSheet(sheet, row, G);
}

void administrators(Database& db, SheetWriter& sheet, const ReportProgress& progress) {
    namespace T = Administrators;
    sheet.open();
    progress.set(1);
    // The password is not among the fields: it is never read for the report.
    const std::vector<ColumnDef> columns{{"№ Адм", 6, T::kNumber},         {"Логин", 8, T::kLogin},
                                         {"Фамилия", 12, T::kSurname},     {"Имя", 12, T::kFirstName},
                                         {"Отчество", 12, T::kPatronymic}, {"Телефон", 12, T::kPhone},
                                         {"Добавлен", 12, T::kAdded},      {"Исп.", 3, T::kInUse}};
    writeHeader(sheet, columns, H, 20);
    writeHeaderLines(sheet, I);
    progress.set(5);

    QStringList fields;
    for (const ColumnDef& col : columns)
        fields << col.field;
    // The fields are the columns' names in order, so each record's texts come in column order.
    const auto admins = TableRows(db, T::kTable, fields).read();
    int row = 2;
    WalkProgress walk(progress, 0);
    const int count = static_cast<int>(admins.size());
    for (int k = 1; k <= count; ++k) {
        const QStringList& admin = admins[static_cast<std::size_t>(k - 1)];
        for (int c = A; c <= H; ++c)
            sheet.setValue(row, c, admin[c - 1]);
        ++row;
        walk.at(k, count);
    }

    // n is the last administrator's row, or 1 with none; thin lines are drawn first and the medium
    // ones over them.
    const int n = row - 1;
    for (int c = A; c <= G; ++c)
        sheet.setBorder(range(1, c, n, c), Edge::Left, kThin);
    for (int r = 1; r <= n; ++r)
        sheet.setBorder(range(r, A, r, H), Edge::Top, kThin);
    // Column H, the in-use mark, gets a heavy left line and, when there are administrators, bold
    // text.
    sheet.setBorder(range(1, H, n, H), Edge::Left, kMedium);
    if (n >= 2)
        sheet.setBold(range(2, H, n, H));
    outline(sheet, range(1, A, n, H));
    sheet.setHorizontalAlignment(range(1, A, row, H), Align::Centre);
    closeSheet(sheet, row, H);
}

} // namespace helvant::ListReports
