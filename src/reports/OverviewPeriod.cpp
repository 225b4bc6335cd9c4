#include "reports/OverviewPeriod.h"

#include "reports/ReportError.h"

namespace helvant {

OverviewPeriod OverviewPeriod::preset(Preset preset, const Date& today) {
    const Date monthStart = Date::fromDmy(1, today.month(), today.year());
    switch (preset) {
    case Preset::ThisMonth:
        return range(monthStart, today);
    case Preset::LastMonth:
        return range(monthStart.addMonths(-1), monthStart.addDays(-1));
    case Preset::ThisYear:
        return range(Date::fromDmy(1, 1, today.year()), today);
    }
    throw ReportError(QStringLiteral("Неизвестный период обзора."));
}

OverviewPeriod OverviewPeriod::range(const Date& first, const Date& last) {
    if (first > last)
        throw ReportError(
            QStringLiteral("Начало периода (%1) позже его конца (%2).").arg(first.text(), last.text()));
    if (first.day() == 1) {
        // From the first of a month: the same days as many months earlier as it touches, so a
        // month is compared with the month before; from the first of January to a day of the
        // same year: with last year up to the same day.
        const int months = first.month() == 1 && last.year() == first.year()
                               ? 12
                               : (last.year() - first.year()) * 12 + last.month() - first.month() + 1;
        return {first, last, first.addMonths(-months), last.addMonths(-months)};
    }
    const int days = last.daysSince(first) + 1;
    return {first, last, first.addDays(-days), first.addDays(-1)};
}

} // namespace helvant
