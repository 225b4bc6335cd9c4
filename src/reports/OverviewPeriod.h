#pragma once

#include "core/Date.h"

namespace helvant {

// The days the overview covers and the days it is compared with: the period before it of the
// same length, drawn beside it on every money chart.
class OverviewPeriod {
public:
    enum class Preset { ThisMonth, LastMonth, ThisYear };

    // This month and this year run up to today; last month is the whole month before this one.
    static OverviewPeriod preset(Preset preset, const Date& today);
    // A chosen range. One from the first of January to a day of the same year is compared with
    // the same days last year; one from the first of another month with the same days as many
    // months earlier as it touches (end-of-month rule), so a month with the month before. Any
    // other is compared with as many days right before it. Throws ReportError when first lies
    // after last.
    static OverviewPeriod range(const Date& first, const Date& last);

    Date first() const { return m_first; }
    Date last() const { return m_last; }
    Date previousFirst() const { return m_previousFirst; }
    Date previousLast() const { return m_previousLast; }
    int dayCount() const { return m_last.daysSince(m_first) + 1; }
    // Revenue is shown per month for periods longer than this, else per day.
    static constexpr int kMaxDailyDays = 92;
    bool monthly() const { return dayCount() > kMaxDailyDays; }

private:
    OverviewPeriod(Date first, Date last, Date previousFirst, Date previousLast)
        : m_first(first), m_last(last), m_previousFirst(previousFirst), m_previousLast(previousLast) {}
    Date m_first, m_last, m_previousFirst, m_previousLast;
};

} // namespace helvant
