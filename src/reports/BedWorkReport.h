#pragma once

namespace helvant {

class Database;
class ReportPeriod;
class SheetWriter;
struct ReportProgress;

// The bed work report: one row per day of the period on which tanning was sold, with each
// bed's minutes that day (paid in money and taken from passes), the day's total, and each
// bed's total over the period at the bottom.
class BedWorkReport {
public:
    explicit BedWorkReport(Database& db) : m_db(db) {}
    // Fills sheet (opened afresh) up to the closing formatting; saving is the caller's.
    // Throws ReportError for a tanning line whose minutes or bed number are not a whole number,
    // whose bed is not one of the 16, or whose sale header is missing (nothing is saved then);
    // ReportCancelled when progress says so.
    void build(SheetWriter& sheet, const ReportPeriod& period, const ReportProgress& progress);

private:
    Database& m_db;
};

} // namespace helvant
