#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <QString>

#include <compare>
#include <optional>
#include <stdexcept>

namespace helvant {

// A text or a day, month and year that do not make a calendar day.
class DateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One calendar day (Gregorian). The stored text form is dd.MM.yyyy.
class Date {
public:
    // Throws DateError naming what is out of range.
    static Date fromDmy(int day, int month, int year);
    // Reads characters 1–2 as the day, 4–5 as the month and 7 on as the year ("05.03.2026").
    static std::optional<Date> tryParse(const QString& text);
    // As tryParse, but throws DateError quoting the text.
    static Date parse(const QString& text);

    int day() const { return m_date.day(); }
    int month() const { return m_date.month(); }
    int year() const { return m_date.year(); }
    // 1 = Monday … 7 = Sunday.
    int dayOfWeek() const;

    // dd.MM.yyyy, the stored form.
    QString text() const;

    Date addDays(int days) const;
    // Calendar months with the end-of-month rule: the last day of a month moves to the last
    // day of the target month; another day keeps its number, cut to the target month's length.
    Date addMonths(int months) const;
    // this − other, in days.
    int daysSince(const Date& other) const;
    bool isLastDayOfMonth() const;

    bool operator==(const Date& o) const { return m_date == o.m_date; }
    std::strong_ordering operator<=>(const Date& o) const {
        return m_date.day_number() <=> o.m_date.day_number();
    }

private:
    explicit Date(boost::gregorian::date d) : m_date(d) {}
    boost::gregorian::date m_date;
};

} // namespace helvant
