#pragma once

#include "core/Date.h"
#include "core/Filter.h"

#include <QString>

namespace helvant {

class Database;
struct ReportProgress;

// One report to make: the kind (its index in the screen's list), the pickers, the date mode and
// the file.
struct ReportRequest {
    int kind = 0;
    Date first = Date::fromDmy(1, 1, 2000);
    Date last = Date::fromDmy(1, 1, 2000);
    bool allDates = false;
    QString path;
    // The client list as the main window lists it: its quick-search filter and its sort field.
    // Left empty (as the command line does): every client, in `№` order.
    Filter clientFilter;
    QString clientSort;
    // The goods list as the warehouse lists it: its sort field. Left empty (as the command line
    // does): in `Код` order.
    QString goodsSort;
};

// Makes the report of a request from db and saves it, the same way for the screen and the
// command-line program. Progress ends at 100 once the file is in place. Throws ReportError for a
// request that cannot be made (checked before anything is written), SheetError when the file
// cannot be written, ReportCancelled when progress asks to stop: in these cases no file is left.
void buildReport(Database& db, const ReportRequest& request, const ReportProgress& progress);

} // namespace helvant
