/*
 * Holds the one table of report kinds and the two lookups over it. all() builds the table once, on
 * first use, and hands out a reference to it. byIndex and byCommandName return pointers into that
 * same vector, so they stay valid for the program's life. Each row's fill lambda forwards only the
 * ReportInput fields its builder takes.
 */
#include "reports/ReportKinds.h"

#include "reports/BedWorkReport.h"
#include "reports/DayLogReports.h"
#include "reports/ListReports.h"
#include "reports/PassReports.h"
#include "reports/ReportBuilder.h"
#include "reports/SalesReport.h"

namespace helvant {

const std::vector<ReportKind>& ReportKind::all() {
    using M = ReportKind::DateMode;
    using In = const ReportInput&;
    // A function-local static is initialised once, even when several threads call at once, so the
    // worker and the screen share one table.
    static const std::vector<ReportKind> kinds = [] {
        // Each row gives item text, title, command name, datesApply, default date mode and
        // builder; the row order is the screen's list order.
        std::vector<ReportKind> rows{
            {QStringLiteral("Продажи"), QStringLiteral("Продажи"), QStringLiteral("sales"), true, M::Period,
             [](In in, SheetWriter& s) {
                 SalesReport(in.db).build(s, in.period, in.progress);
             }},
            {QStringLiteral("Работа соляриев"), QStringLiteral("Работа соляриев"), QStringLiteral("bed-work"),
             true, M::AllDates,
             [](In in, SheetWriter& s) {
                 BedWorkReport(in.db).build(s, in.period, in.progress);
             }},
            {QStringLiteral("Абонементы"), QStringLiteral("Действующие абонементы"),
             QStringLiteral("active-passes"), false, M::AllDates,
             [](In in, SheetWriter& s) {
                 // Active passes ignore the period: datesApply is false and the builder gets only
                 // the progress.
                 PassReports(in.db).buildActive(s, in.progress);
             }},
            {QStringLiteral("Сгоревшие абонементы"), QStringLiteral("Сгоревшие абонементы"),
             QStringLiteral("burnt-passes"), true, M::Period,
             [](In in, SheetWriter& s) {
                 PassReports(in.db).buildBurnt(s, in.period, in.progress);
             }},
            {QStringLiteral("Список клиентов"), QStringLiteral("Список клиентов"), QStringLiteral("clients"),
             false, M::AllDates,
             [](In in, SheetWriter& s) {
                 // Only the client and goods lists read the request's own filter and sort fields.
                 ListReports::clients(in.db, in.request.clientFilter, in.request.clientSort, s, in.progress);
             }},
            {QStringLiteral("Список товаров"), QStringLiteral("Список товаров"), QStringLiteral("goods"),
             false, M::AllDates,
             [](In in, SheetWriter& s) {
                 ListReports::goods(in.db, in.request.goodsSort, s, in.progress);
             }},
            {QStringLiteral("Работа администраторов"), QStringLiteral("Работа администраторов"),
             QStringLiteral("admin-work"), true, M::Period,
             [](In in, SheetWriter& s) {
                 DayLogReport(in.db, DayLogReport::adminWork()).build(s, in.period, in.progress);
             }},
            {QStringLiteral("Список администраторов"), QStringLiteral("Список администраторов"),
             QStringLiteral("admins"), false, M::AllDates,
             [](In in, SheetWriter& s) {
                 ListReports::administrators(in.db, s, in.progress);
             }},
            {QStringLiteral("Учёт количества товаров"), QStringLiteral("Учёт количества товаров"),
             QStringLiteral("stock-moves"), true, M::Period,
             [](In in, SheetWriter& s) {
                 DayLogReport(in.db, DayLogReport::stockMoves()).build(s, in.period, in.progress);
             }},
        };
        // Indexes follow the rows' positions, so reordering rows renumbers the kinds the screen
        // refers to by position.
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].index = static_cast<int>(i);
        return rows;
    }();
    return kinds;
}

const ReportKind* ReportKind::byIndex(int index) {
    const auto& kinds = all();
    return index >= 0 && index < static_cast<int>(kinds.size()) ? &kinds[static_cast<std::size_t>(index)]
                                                                : nullptr;
}

// A linear scan; the first row with the name wins.
const ReportKind* ReportKind::byCommandName(const QString& name) {
    for (const ReportKind& k : all())
        if (k.commandName == name)
            return &k;
    return nullptr;
}

} // namespace helvant
