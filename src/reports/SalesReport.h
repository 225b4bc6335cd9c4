#pragma once

namespace helvant {

class Database;
class ReportPeriod;
class SheetWriter;
struct ReportProgress;

// The sales report: one block per sale of the period with its lines, then the money taken,
// the number of sales and the tanning minutes paid.
class SalesReport {
public:
    static constexpr const char* sheetName = "Прибыль и работа соляриев";

    explicit SalesReport(Database& db) : m_db(db) {}
    // Fills sheet (opened afresh) from the period's sales, up to the closing formatting;
    // saving is the caller's. Throws ReportError for a total or minute count that is not a
    // number, ReportCancelled when progress says so.
    void build(SheetWriter& sheet, const ReportPeriod& period, const ReportProgress& progress);

private:
    Database& m_db;
};

} // namespace helvant
