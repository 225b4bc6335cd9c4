#pragma once

#include "core/Date.h"

#include <QString>

namespace helvant {

// The days a date-based report covers: everything strictly between two sentinel days.
// With "Все даты подряд" the window is widened to two years before the first day and one
// year after the last.
class ReportPeriod {
public:
    // Throws ReportError when first lies after last: such a period is refused before anything
    // is written.
    static ReportPeriod make(const Date& first, const Date& last, bool allDates);

    Date startSentinel() const { return m_start; }
    Date endSentinel() const { return m_end; }
    Date firstDay() const { return m_start.addDays(1); }
    Date lastDay() const { return m_end.addDays(-1); }
    // The day key the walk stops at (the end sentinel's).
    QString endKey() const { return m_end.text(); }
    int dayCount() const { return m_end.daysSince(m_start) - 1; }

private:
    ReportPeriod(Date start, Date end) : m_start(start), m_end(end) {}
    Date m_start;
    Date m_end;
};

} // namespace helvant
