#include "reports/OverviewPeriod.h"

#include "reports/ReportError.h"

namespace helvant {

OverviewPeriod OverviewPeriod::preset(Preset preset, const Date& today) {
    const Date monthStart = Date::fromDmy(1, today.month(), today.year());
    switch (preset) {
    case Preset::ThisMonth:
        return {monthStart, today, monthStart.addMonths(-1), today.addMonths(-1)};
    case Preset::LastMonth: {
        const Date first = monthStart.addMonths(-1);
        return {first, monthStart.addDays(-1), first.addMonths(-1), first.addDays(-1)};
    }
    case Preset::ThisYear: {
        const Date first = Date::fromDmy(1, 1, today.year());
        return {first, today, first.addMonths(-12), today.addMonths(-12)};
    }
    }
    throw ReportError(QStringLiteral("Неизвестный период обзора."));
}

OverviewPeriod OverviewPeriod::range(const Date& first, const Date& last) {
    if (first > last)
        throw ReportError(
            QStringLiteral("Начало периода (%1) позже его конца (%2).").arg(first.text(), last.text()));
    const int days = last.daysSince(first) + 1;
    return {first, last, first.addDays(-days), first.addDays(-1)};
}

} // namespace helvant
