/*
 * Looks up the request's kind, checks the kind and the path, builds the period, fills a new sheet
 * through the kind and saves it.
 */
#include "reports/ReportBuilder.h"

#include "reports/ReportError.h"
#include "reports/ReportKinds.h"
#include "reports/ReportPeriod.h"
#include "reports/SheetWriter.h"

namespace helvant {

void buildReport(Database& db, const ReportRequest& request, const ReportProgress& progress) {
    const ReportKind* kind = ReportKind::byIndex(request.kind);
    if (kind == nullptr)
        throw ReportError(QStringLiteral("Неизвестный вид отчёта (%1).").arg(request.kind));
    // A path of only spaces counts as none.
    if (request.path.trimmed().isEmpty())
        throw ReportError(QStringLiteral("Не указан файл, в который сохранить отчёт."));
    // A kind that ignores the dates is made whatever the pickers hold.
    const ReportPeriod period = kind->datesApply
                                    ? ReportPeriod::make(request.first, request.last, request.allDates)
                                    : ReportPeriod::make(request.first, request.first, false);

    SheetWriter sheet;
    kind->fill(ReportInput{db, request, period, progress}, sheet);
    // A cancel heard after the last row stops the build before anything is saved.
    progress.checkCancelled();
    sheet.saveAs(request.path, progress.cancelled);
    // Reported only after saveAs has returned.
    progress.set(100);
}

} // namespace helvant
