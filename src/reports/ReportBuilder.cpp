#include "reports/ReportBuilder.h"

#include "reports/ReportError.h"
#include "reports/ReportKinds.h"
#include "reports/ReportPeriod.h"
#include "reports/SalesReport.h"
#include "reports/SheetWriter.h"

namespace helvant {

void buildReport(Database& db, const ReportRequest& request, const ReportProgress& progress) {
    const ReportKind* kind = ReportKind::byIndex(request.kind);
    if (kind == nullptr || !kind->built)
        throw ReportError(QStringLiteral("Отчёт \"%1\" пока не создаётся этой версией программы.")
                              .arg(kind != nullptr ? kind->itemText : QString::number(request.kind)));
    if (request.path.trimmed().isEmpty())
        throw ReportError(QStringLiteral("Не указан файл, в который сохранить отчёт."));
    const ReportPeriod period = ReportPeriod::make(request.first, request.last, request.allDates);

    SheetWriter sheet;
    SalesReport(db).build(sheet, period, progress);
    progress.checkCancelled();
    sheet.saveAs(request.path, progress.cancelled);
    progress.set(100);
}

} // namespace helvant
