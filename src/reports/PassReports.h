#pragma once

namespace helvant {

class Database;
class ReportPeriod;
class SheetWriter;
struct ReportProgress;

// The two lists of passes with minutes left, in one layout with one summary (the number of
// passes and their minutes left): the active passes, whatever their expiry, and the burnt passes,
// whose validity ends on a day of the period.
class PassReports {
public:
    explicit PassReports(Database& db) : m_db(db) {}

    // Every pass with minutes left, in the order they were issued. A pass whose balance is empty
    // is passed over. Throws ReportError for a balance that is not a whole number.
    void buildActive(SheetWriter& sheet, const ReportProgress& progress);
    // The passes expiring on each day of the period that still have minutes left. A balance that
    // is not a number is listed without being added up; a fractional one throws ReportError.
    void buildBurnt(SheetWriter& sheet, const ReportPeriod& period, const ReportProgress& progress);

    // Both fill an opened sheet up to the closing formatting (saving is the caller's) and throw
    // ReportCancelled when progress says so.

private:
    Database& m_db;
};

} // namespace helvant
