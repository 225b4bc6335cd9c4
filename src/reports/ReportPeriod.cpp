#include "reports/ReportPeriod.h"

#include "reports/ReportError.h"

namespace helvant {

ReportPeriod ReportPeriod::make(const Date& first, const Date& last, bool allDates) {
    if (last < first)
        throw ReportError(
            QStringLiteral("Начало периода (%1) позже его конца (%2).").arg(first.text(), last.text()));
    Date start = first.addDays(-1);
    Date end = last.addDays(1);
    if (allDates) {
        // Moves by years are moves by twelve times as many months.
        end = end.addMonths(12);
        start = start.addMonths(-24);
    }
    return ReportPeriod(start, end);
}

} // namespace helvant
