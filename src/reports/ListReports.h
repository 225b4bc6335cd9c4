#pragma once

#include "core/Filter.h"

#include <QString>

namespace helvant {

class Database;
class SheetWriter;
struct ReportProgress;

// The reports that copy a whole table, one row per record, without dates. Each fills a sheet
// (opened afresh) up to its closing formatting; saving is the caller's. ReportCancelled ends a
// build when progress says so.
namespace ListReports {

// "Список клиентов": the clients as the client list lists them with filter and sortField (the
// main window's quick search and column sort; empty: every client in `№` order), then the
// number of clients holding a pass and the money they spent. Throws ReportError for a spent
// amount that is not a number.
void clients(Database& db, const Filter& filter, const QString& sortField, SheetWriter& sheet,
             const ReportProgress& progress);

// "Список товаров": each goods group that has goods, in the groups' order, under a title with
// its number of goods; the goods in the order the warehouse lists them sorted by sortField (its
// column sort; empty: in `Код` order).
void goods(Database& db, const QString& sortField, SheetWriter& sheet, const ReportProgress& progress);

// "Список администраторов": every administrator, without passwords.
void administrators(Database& db, SheetWriter& sheet, const ReportProgress& progress);

} // namespace ListReports

} // namespace helvant
