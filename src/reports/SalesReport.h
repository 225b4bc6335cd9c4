#pragma once

#include "reports/SheetWriter.h"

namespace helvant {

class Database;
class ReportPeriod;
struct ReportProgress;

// The sales report: one block per sale of the period with its lines, then the money taken,
// the number of sales and the tanning minutes paid. A period with more rows than a sheet holds
// goes on over further sheets named "… (2)", "… (3)" and so on.
class SalesReport {
public:
    static constexpr const char* sheetName = "Прибыль и работа соляриев";

    // maxRows: the rows a sheet holds (smaller in tests).
    explicit SalesReport(Database& db, int maxRows = SheetWriter::kMaxRows) : m_db(db), m_maxRows(maxRows) {}
    // Fills the workbook (opened afresh) from the period's sales, up to the closing formatting;
    // saving is the caller's. Throws ReportError for a total or minute count that is not a
    // number or for a sale whose block is longer than a whole sheet, ReportCancelled when
    // progress says so.
    void build(SheetWriter& sheet, const ReportPeriod& period, const ReportProgress& progress);

private:
    Database& m_db;
    int m_maxRows;
};

} // namespace helvant
