/*
 * Pins down how the date type, the stored text forms of values and the manual clock behave, mostly
 * as tables of inputs with the texts they must give. A Date comes from parse, tryParse or fromDmy,
 * and text() writes it back in the same dd.mm.yyyy form, so most checks compare plain texts. The
 * label and whole-number parsers are checked in both directions where they have them, so every
 * built text must read back to what it was built from.
 */
#include "core/Clock.h"
#include "core/Date.h"
#include "core/ValueText.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using helvant::Date;
using helvant::DateError;
namespace VT = helvant::ValueText;

TEST(Calendar, MonthMovesKeepTheEndOfMonth) {
    struct Case {
        const char* from;
        int months;
        const char* expected;
    };
    const Case cases[] = {
        {"31.01.2026", 1, "28.02.2026"},  {"31.01.2028", 1, "29.02.2028"}, {"30.04.2026", 1, "31.05.2026"},
        {"15.08.2026", 3, "15.11.2026"},  {"30.11.2015", 3, "29.02.2016"}, {"29.02.2016", 12, "28.02.2017"},
        {"31.12.2026", 60, "31.12.2031"}, {"28.02.2027", 1, "31.03.2027"}, {"15.03.2026", -1, "15.02.2026"},
    };
    // The streamed text names the failing case, which the loop alone would not show.
    for (const auto& c : cases)
        EXPECT_EQ(Date::parse(QString::fromUtf8(c.from)).addMonths(c.months).text(),
                  QString::fromUtf8(c.expected))
            << c.from << " + " << c.months;
}

TEST(Calendar, ParsesTheStoredFormAndRefusesOthers) {
    EXPECT_EQ(Date::parse(QStringLiteral("05.03.2026")), Date::fromDmy(5, 3, 2026));
    // The positions carry the meaning, whatever stands between the fields.
    EXPECT_EQ(Date::parse(QStringLiteral("05/03/2026")), Date::fromDmy(5, 3, 2026));
    // Each is refused for one reason: single-digit fields, a day the month lacks, a zero day,
    // month 13, letters, a missing year, trailing characters, or the year-first form.
    const char* bad[] = {"",           "5.3.2026", "31.02.2026", "00.01.2026", "01.13.2026",
                         "aa.bb.cccc", "05.03.",   "05.03.26ab", "1990-03-05"};
    for (const char* t : bad)
        EXPECT_FALSE(Date::tryParse(QString::fromUtf8(t)).has_value()) << t;
    // A try block rather than EXPECT_THROW, so the message text can be checked as well; FAIL() is
    // reached only if fromDmy returns.
    try {
        Date::fromDmy(30, 2, 2026);
        FAIL() << "30.02 accepted";
    } catch (const DateError& e) {
        // The message names the rejected day in the stored dd.mm.yyyy form.
        EXPECT_STREQ(e.what(), "Неверный день: 30.02.2026");
    }
    EXPECT_THROW(Date::fromDmy(1, 13, 2026), DateError);
}

TEST(Calendar, DayArithmetic) {
    const Date a = Date::fromDmy(28, 12, 2026);
    // 28.12 plus 4 days crosses the year end.
    EXPECT_EQ(a.addDays(4).text(), QStringLiteral("01.01.2027"));
    EXPECT_EQ(a.addDays(200).daysSince(a), 200);
    // 2028 is a leap year, so 28.02 to 01.03 is two days, not one.
    EXPECT_EQ(Date::fromDmy(1, 3, 2028).daysSince(Date::fromDmy(28, 2, 2028)), 2);
    EXPECT_TRUE(Date::fromDmy(29, 2, 2028).isLastDayOfMonth());
    // With Wednesday as 3, the count starts at 1 for Monday.
    EXPECT_EQ(Date::fromDmy(16, 12, 2026).dayOfWeek(), 3); // a Wednesday
    EXPECT_LT(Date::fromDmy(31, 12, 2026), Date::fromDmy(1, 1, 2027));
    EXPECT_GT(Date::fromDmy(2, 1, 2027), Date::fromDmy(1, 1, 2027));
}

TEST(ValueTexts, StoredForms) {
    const QDateTime morning(QDate(2026, 3, 5), QTime(9, 5, 3));
    EXPECT_EQ(VT::dateText(morning.date()), QStringLiteral("05.03.2026"));
    // The hour has no leading zero and the text starts with a space, so dateTimeText is the date
    // text followed directly by the time text, which gives exactly one space between them.
    EXPECT_EQ(VT::timeText(morning.time()), QStringLiteral(" 9:05:03"));
    EXPECT_EQ(VT::dateTimeText(morning), QStringLiteral("05.03.2026 9:05:03"));
    EXPECT_EQ(VT::timeText(QTime(21, 40, 0)), QStringLiteral(" 21:40:00"));
    // Midnight keeps its time part, so a time field is never stored empty.
    const QDateTime midnight(QDate(2026, 12, 31), QTime(0, 0, 0));
    EXPECT_EQ(VT::timeText(midnight.time()), QStringLiteral(" 0:00:00"));
    EXPECT_EQ(VT::dateTimeText(midnight), QStringLiteral("31.12.2026 0:00:00"));
    EXPECT_EQ(VT::flagText(true), QStringLiteral("Да"));
    EXPECT_EQ(VT::flagText(false), QStringLiteral("Нет"));
    // Only the exact capitalised word counts as yes; the lower-case spelling is refused.
    EXPECT_FALSE(VT::isYes(QStringLiteral("да")));
}

TEST(ValueTexts, WholeNumbers) {
    EXPECT_EQ(VT::parseWhole(QStringLiteral("12")), 12);
    // Spaces around the number are ignored and the minus sign is kept.
    EXPECT_EQ(VT::parseWhole(QStringLiteral(" -3 ")), -3);
    // Refused: empty text, a decimal comma, an exponent, a lone sign, and a number too big for the
    // result.
    for (const char* t : {"", "12,5", "1e2", "abc", "+", "99999999999999999999"})
        EXPECT_FALSE(VT::tryParseWhole(QString::fromUtf8(t)).has_value()) << t;
}

TEST(ValueTexts, ClientLabel) {
    struct Case {
        int number;
        const char *surname, *name, *patronymic, *expected;
    };
    // A label is the number, a dot, a space, the surname, then each initial followed by a dot; an
    // empty part leaves its dot alone, so 3, Smith, '', '' gives "3. Smith . ." and an empty
    // surname leaves two spaces after the number.
    const Case cases[] = {
        {12, "Иванова", "Анна", "Петровна", "12. Иванова А. П."},
        {3, "Smith", "", "", "3. Smith . ."},
        {1, "Клиент", "", "", "1. Клиент . ."},
        {15, "", "Ольга", "", "15.  О. ."},
    };
    for (const auto& c : cases) {
        const QString label = VT::clientLabel(c.number, QString::fromUtf8(c.surname),
                                              QString::fromUtf8(c.name), QString::fromUtf8(c.patronymic));
        EXPECT_EQ(label, QString::fromUtf8(c.expected));
        // Every label must give back the number it was built from.
        EXPECT_EQ(VT::clientNumberOfLabel(label), c.number);
    }
    // Text that is not a label gives no number at all, not zero.
    EXPECT_FALSE(VT::clientNumberOfLabel(QStringLiteral("Не выбран")).has_value());
}

TEST(Clock, ManualClockDrivesToday) {
    helvant::ManualClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(clock.today().text(), QStringLiteral("31.12.2026"));
    // One second past 23:59:59 on 31.12 moves today into the next year and the time of day to
    // midnight.
    clock.advanceSeconds(1);
    EXPECT_EQ(clock.today().text(), QStringLiteral("01.01.2027"));
    EXPECT_EQ(VT::timeText(clock.timeOfDay()), QStringLiteral(" 0:00:00"));
}
