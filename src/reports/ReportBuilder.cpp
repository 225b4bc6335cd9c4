#include "reports/ReportBuilder.h"

#include "reports/BedWorkReport.h"
#include "reports/DayLogReports.h"
#include "reports/ListReports.h"
#include "reports/PassReports.h"
#include "reports/ReportError.h"
#include "reports/ReportKinds.h"
#include "reports/ReportPeriod.h"
#include "reports/SalesReport.h"
#include "reports/SheetWriter.h"

namespace helvant {

namespace {

// Fills an opened sheet for one kind, up to its closing formatting; saving is the caller's.
using FillSheet = void (*)(Database&, const ReportRequest&, SheetWriter&, const ReportPeriod&,
                           const ReportProgress&);

void fillSales(Database& db, const ReportRequest&, SheetWriter& sheet, const ReportPeriod& period,
               const ReportProgress& progress) {
    SalesReport(db).build(sheet, period, progress);
}

void fillBedWork(Database& db, const ReportRequest&, SheetWriter& sheet, const ReportPeriod& period,
                 const ReportProgress& progress) {
    BedWorkReport(db).build(sheet, period, progress);
}

void fillActivePasses(Database& db, const ReportRequest&, SheetWriter& sheet, const ReportPeriod&,
                      const ReportProgress& progress) {
    PassReports(db).buildActive(sheet, progress);
}

void fillBurntPasses(Database& db, const ReportRequest&, SheetWriter& sheet, const ReportPeriod& period,
                     const ReportProgress& progress) {
    PassReports(db).buildBurnt(sheet, period, progress);
}

void fillClients(Database& db, const ReportRequest& request, SheetWriter& sheet, const ReportPeriod&,
                 const ReportProgress& progress) {
    ListReports::clients(db, request.clientFilter, request.clientSort, sheet, progress);
}

void fillGoods(Database& db, const ReportRequest& request, SheetWriter& sheet, const ReportPeriod&,
               const ReportProgress& progress) {
    ListReports::goods(db, request.goodsSort, sheet, progress);
}

void fillAdminWork(Database& db, const ReportRequest&, SheetWriter& sheet, const ReportPeriod& period,
                   const ReportProgress& progress) {
    DayLogReport(db, DayLogReport::adminWork()).build(sheet, period, progress);
}

void fillAdministrators(Database& db, const ReportRequest&, SheetWriter& sheet, const ReportPeriod&,
                        const ReportProgress& progress) {
    ListReports::administrators(db, sheet, progress);
}

void fillStockMoves(Database& db, const ReportRequest&, SheetWriter& sheet, const ReportPeriod& period,
                    const ReportProgress& progress) {
    DayLogReport(db, DayLogReport::stockMoves()).build(sheet, period, progress);
}

// The builder of each kind, by its index in the screen's list; null where none exists yet.
FillSheet fillerOf(int kind) {
    switch (kind) {
    case 0:
        return &fillSales;
    case 1:
        return &fillBedWork;
    case 2:
        return &fillActivePasses;
    case 3:
        return &fillBurntPasses;
    case 4:
        return &fillClients;
    case 5:
        return &fillGoods;
    case 6:
        return &fillAdminWork;
    case 7:
        return &fillAdministrators;
    case 8:
        return &fillStockMoves;
    default:
        return nullptr;
    }
}

} // namespace

void buildReport(Database& db, const ReportRequest& request, const ReportProgress& progress) {
    const ReportKind* kind = ReportKind::byIndex(request.kind);
    const FillSheet fill = fillerOf(request.kind);
    if (kind == nullptr || !kind->built || fill == nullptr)
        throw ReportError(QStringLiteral("Отчёт \"%1\" пока не создаётся этой версией программы.")
                              .arg(kind != nullptr ? kind->itemText : QString::number(request.kind)));
    if (request.path.trimmed().isEmpty())
        throw ReportError(QStringLiteral("Не указан файл, в который сохранить отчёт."));
    // A kind that ignores the dates is made whatever the pickers hold.
    const ReportPeriod period = kind->datesApply
                                    ? ReportPeriod::make(request.first, request.last, request.allDates)
                                    : ReportPeriod::make(request.first, request.first, false);

    SheetWriter sheet;
    fill(db, request, sheet, period, progress);
    progress.checkCancelled();
    sheet.saveAs(request.path, progress.cancelled);
    progress.set(100);
}

} // namespace helvant
