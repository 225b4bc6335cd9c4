#pragma once

#include "reports/SheetWriter.h"

#include <QString>

#include <vector>

namespace helvant {

class Database;
class ReportPeriod;
struct ReportProgress;

// The reports that copy a dated log for the days of a period, one row per record: the
// administrators' work ("Работа администраторов") and the goods movements ("Учёт количества
// товаров"). Both write every field as text, in the log's order within a day and day after day.
class DayLogReport {
public:
    struct Column {
        QString header;
        double width;
        QString field;
    };
    struct Layout {
        QString table;
        QString dayField; // the record's day, "dd.MM.yyyy"
        std::vector<Column> columns;
        int headerFontEnd = 0;       // the header's font size covers columns 1 to this one
        bool markLastColumn = false; // the last column bold, behind a heavy line
    };
    static const Layout& adminWork();
    static const Layout& stockMoves();

    // maxRows: the rows a sheet holds (smaller in tests).
    DayLogReport(Database& db, const Layout& layout, int maxRows = SheetWriter::kMaxRows)
        : m_db(db), m_layout(layout), m_maxRows(maxRows) {}
    // Fills sheet (opened afresh) up to the closing formatting; saving is the caller's. Throws
    // ReportError when the period's records do not fit on one sheet (before that row is
    // reached), ReportCancelled when progress says so.
    void build(SheetWriter& sheet, const ReportPeriod& period, const ReportProgress& progress);

private:
    Database& m_db;
    const Layout& m_layout;
    int m_maxRows;
};

} // namespace helvant
