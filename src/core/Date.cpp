/*
 * Holds a calendar date as a boost gregorian date. fromDmy checks the year, month and day before
 * building one. tryParse reads fixed-position text through fromDmy and turns every refusal into
 * nullopt, while parse throws DateError instead. The other methods compute and format on the held
 * date.
 */
#include "core/Date.h"

#include <boost/date_time/gregorian/gregorian.hpp>

namespace helvant {

namespace {

// fromDmy refuses years outside this span before boost is asked for anything.
constexpr int kMinYear = 1400;
constexpr int kMaxYear = 9999;

bool parseDigits(const QString& s, int& out) {
    if (s.isEmpty())
        return false;
    int v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
        // The cap keeps a long run of digits from overflowing int; any such value then fails
        // fromDmy's range checks.
        if (v > 100000)
            return false;
    }
    out = v;
    return true;
}

} // namespace

Date Date::fromDmy(int day, int month, int year) {
    if (year < kMinYear || year > kMaxYear)
        throw DateError(QStringLiteral("Неверный год: %1").arg(year).toStdString());
    if (month < 1 || month > 12)
        throw DateError(QStringLiteral("Неверный месяц: %1").arg(month).toStdString());
    // The month's real length, so 29.02.2023 is refused while 29.02.2024 passes.
    const int last = boost::gregorian::gregorian_calendar::end_of_month_day(
        static_cast<unsigned short>(year), static_cast<unsigned short>(month));
    if (day < 1 || day > last)
        throw DateError(QStringLiteral("Неверный день: %1.%2.%3")
                            .arg(day, 2, 10, QLatin1Char('0'))
                            .arg(month, 2, 10, QLatin1Char('0'))
                            .arg(year)
                            .toStdString());
    return Date(boost::gregorian::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                                       static_cast<unsigned short>(day)));
}

std::optional<Date> Date::tryParse(const QString& text) {
    // Positions, not separators, carry the meaning: day 1-2, month 4-5, year from 7 on.
    if (text.size() < 7)
        return std::nullopt;
    int d = 0, m = 0, y = 0;
    // The characters at 2 and 5 are never checked, so 05/03/2024 and 05.03.2024 both give 5 March
    // 2024. A one-digit day such as 5.03.2024 fails because "5." is not all digits.
    if (!parseDigits(text.mid(0, 2), d) || !parseDigits(text.mid(3, 2), m) || !parseDigits(text.mid(6), y))
        return std::nullopt;
    try {
        return fromDmy(d, m, y);
    } catch (const DateError&) {
        return std::nullopt;
    }
}

Date Date::parse(const QString& text) {
    if (auto d = tryParse(text))
        return *d;
    throw DateError(QStringLiteral("\"%1\" не является правильной датой").arg(text).toStdString());
}

int Date::dayOfWeek() const {
    const int w = m_date.day_of_week(); // 0 = Sunday
    // Monday stays 1 and Sunday becomes 7, giving 1 to 7 with Monday first.
    return w == 0 ? 7 : w;
}

QString Date::text() const {
    return QStringLiteral("%1.%2.%3")
        .arg(day(), 2, 10, QLatin1Char('0'))
        .arg(month(), 2, 10, QLatin1Char('0'))
        .arg(year(), 4, 10, QLatin1Char('0'));
}

Date Date::addDays(int days) const {
    return Date(m_date + boost::gregorian::date_duration(days));
}

Date Date::addMonths(int months) const {
    // boost's month arithmetic already snaps the last day of a month to the last day of the
    // target month and cuts other days to the target's length.
    return Date(m_date + boost::gregorian::months(months));
}

int Date::daysSince(const Date& other) const {
    // Positive when this date is later, e.g. 10.03.2024 since 01.03.2024 gives 9.
    return static_cast<int>((m_date - other.m_date).days());
}

bool Date::isLastDayOfMonth() const {
    return m_date == m_date.end_of_month();
}

} // namespace helvant
