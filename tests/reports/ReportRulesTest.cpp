/*
 * Checks the report rules that need no database. These cover how a period is widened and bounded,
 * how progress updates are thinned out and how default file names are formed. They also cover the
 * table of report kinds and the parsing of the command's arguments. Each table-driven test runs
 * its cases through one call and reports the case's reason on failure. The command-line tests use
 * a ManualClock, so the default period depends only on the given time.
 */
#include "core/Clock.h"
#include "reports/ProgressThrottle.h"
#include "reports/ReportCommandLine.h"
#include "reports/ReportError.h"
#include "reports/ReportKinds.h"
#include "reports/ReportNames.h"
#include "reports/ReportPeriod.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace helvant;

namespace {

Date d(const char* text) {
    // Parses the day.month.year text the tests write their dates in.
    return Date::parse(QString::fromLatin1(text));
}

} // namespace

TEST(ReportPeriod, CoversTheDaysBetweenItsSentinels) {
    const struct {
        const char* first;
        const char* last;
        bool allDates;
        const char* firstVisited;
        const char* lastVisited;
        const char* why;
    } cases[] = {
        {"05.03.2026", "05.03.2026", false, "05.03.2026", "05.03.2026", "equal days visit exactly that day"},
        {"01.02.2026", "28.02.2026", false, "01.02.2026", "28.02.2026", "a month"},
        {"10.01.2026", "15.02.2026", true, "10.01.2024", "15.02.2027",
         "all dates widen by two years and one"},
        {"01.03.2026", "28.02.2027", true, "01.03.2024", "29.02.2028",
         "the start sentinel 28.02.2026 is a month's last day and moves to 29.02.2024"},
        {"31.12.2025", "31.12.2025", false, "31.12.2025", "31.12.2025", "across the year's end"},
    };
    // Each period is bounded by a sentinel day before its first day and one after its last. In
    // all-dates mode the first sentinel moves back two years and the last moves forward one, and
    // the visited days lie strictly between them.
    for (const auto& c : cases) {
        const ReportPeriod p = ReportPeriod::make(d(c.first), d(c.last), c.allDates);
        EXPECT_EQ(p.firstDay().text(), QString::fromLatin1(c.firstVisited)) << c.why;
        EXPECT_EQ(p.lastDay().text(), QString::fromLatin1(c.lastVisited)) << c.why;
        // endKey is the text of the day after the last day, e.g. 01.03.2026 for a February period
        // ending on the 28th.
        EXPECT_EQ(p.endKey(), p.lastDay().addDays(1).text()) << c.why;
        // dayCount counts both ends: February 2026 gives 27 + 1 = 28.
        EXPECT_EQ(p.dayCount(), p.lastDay().daysSince(p.firstDay()) + 1) << c.why;
    }
}

TEST(ReportPeriod, RefusesAFirstDayAfterTheLast) {
    for (bool allDates : {false, true}) {
        try {
            ReportPeriod::make(d("06.03.2026"), d("05.03.2026"), allDates);
            ADD_FAILURE() << "accepted a backward period";
        } catch (const ReportError& e) {
            // Both dates are quoted in the message, and all-dates widening does not make a
            // reversed period acceptable.
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("Начало периода (06.03.2026) позже его конца (05.03.2026)."));
        }
    }
}

TEST(ProgressThrottle, PassesAChangedValueOncePerInterval) {
    qint64 now = 5000;
    // The clock is a lambda that reads now, so each step sets the time before calling pass; the
    // interval is 250.
    ProgressThrottle throttle([&now] { return now; }, 250);
    const struct {
        qint64 at;
        int percent;
        bool passes;
        const char* why;
    } steps[] = {
        {5000, 1, true, "the first value passes at once"},
        {5000, 2, false, "no time has gone by"},
        {5249, 3, false, "just inside the interval"},
        {5250, 4, true, "the interval has gone by"},
        {5600, 4, false, "the value shown already"},
        {5601, 100, true, "a changed value after the interval"},
        {5700, 1, false, "a new day's first sales inside the interval"},
        {5900, 7, true, "the interval counts from the last value passed"},
    };
    for (const auto& s : steps) {
        now = s.at;
        // A value passes only when it differs from the last passed value and at least 250 has gone
        // by since that one. At 5900 that is 299 since 5601, though only 200 since the refused
        // step at 5700.
        EXPECT_EQ(throttle.pass(s.percent), s.passes) << s.why;
    }
}

TEST(ReportNames, NameTheFileByTitleDateAndTimeWithoutLeadingZeros) {
    const QDateTime at907(QDate(2026, 3, 5), QTime(9, 7));
    // Month and day keep their leading zeros; hour and minute do not, so 9:07 becomes 9.7.
    EXPECT_EQ(ReportNames::defaultFileName(QStringLiteral("Продажи"), at907),
              QStringLiteral("Продажи. 2026.03.05 9.7.xlsx"));
    EXPECT_EQ(ReportNames::defaultFileName(QStringLiteral("Продажи"),
                                           QDateTime(QDate(2026, 11, 25), QTime(18, 40))),
              QStringLiteral("Продажи. 2026.11.25 18.40.xlsx"));
    const QString dialog = ReportNames::dialogFileName(QStringLiteral("Действующие абонементы"), at907);
    EXPECT_TRUE(dialog.startsWith(QStringLiteral("Действующие абонементы. "))) << dialog.toStdString();
    EXPECT_TRUE(dialog.endsWith(QStringLiteral(" 9.7.xlsx"))) << dialog.toStdString();
    // The dialog name is a bare file name, with no folder part.
    EXPECT_FALSE(dialog.contains(QLatin1Char('/')));
}

TEST(ReportKinds, ListTheNineKindsWithTheirTitlesAndDateModes) {
    ASSERT_EQ(ReportKind::all().size(), 9u);
    const ReportKind* passes = ReportKind::byIndex(2);
    ASSERT_NE(passes, nullptr);
    EXPECT_EQ(passes->itemText, QStringLiteral("Абонементы"));
    EXPECT_EQ(passes->title, QStringLiteral("Действующие абонементы"));
    EXPECT_FALSE(passes->datesApply);
    for (const ReportKind& k : ReportKind::all()) {
        // Only kind 2 has a title that differs from its menu text.
        if (k.index != 2) {
            EXPECT_EQ(k.title, k.itemText);
        }
        // Both lookups must return the very entry held in all(), so the comparison is by address.
        EXPECT_EQ(ReportKind::byCommandName(k.commandName), &k);
        EXPECT_EQ(ReportKind::byIndex(k.index), &k);
        EXPECT_NE(k.fill, nullptr) << k.commandName.toStdString();
    }
    // Which of the nine kinds use the picked dates, by index.
    const bool dated[] = {true, true, false, true, false, false, true, false, true};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(ReportKind::byIndex(i)->datesApply, dated[i]) << i;
    // An index past the last kind gives null rather than failing.
    EXPECT_EQ(ReportKind::byIndex(9), nullptr);
}

TEST(ReportCommandLine, ReadsAFullRequest) {
    const ManualClock clock(QDateTime(QDate(2026, 3, 31), QTime(9, 7)));
    const auto cl = ReportCommandLine::parse(
        {QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--from"),
         QStringLiteral("01.01.2026"), QStringLiteral("--to"), QStringLiteral("31.12.2026"),
         QStringLiteral("--all-dates"), QStringLiteral("--out"), QStringLiteral("/tmp/x.xlsx"),
         QStringLiteral("--home"), QStringLiteral("/srv/helvant")},
        clock);
    EXPECT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
    // sales is kind 0.
    EXPECT_EQ(cl.request.kind, 0);
    EXPECT_EQ(cl.request.first, d("01.01.2026"));
    EXPECT_EQ(cl.request.last, d("31.12.2026"));
    EXPECT_TRUE(cl.request.allDates);
    EXPECT_EQ(cl.outPath, QStringLiteral("/tmp/x.xlsx"));
    EXPECT_EQ(cl.home, QStringLiteral("/srv/helvant"));

    // Without dates: the last month up to today, as the screen offers.
    const auto defaults =
        ReportCommandLine::parse({QStringLiteral("--kind"), QStringLiteral("sales")}, clock);
    // A month before 31.03.2026 has no 31st, so the default start falls on 28.02, the last day of
    // February.
    EXPECT_EQ(defaults.request.first, d("28.02.2026"));
    EXPECT_EQ(defaults.request.last, d("31.03.2026"));
    EXPECT_FALSE(defaults.request.allDates);

    EXPECT_TRUE(ReportCommandLine::parse({QStringLiteral("--help")}, clock).help);
    const QString usage = ReportCommandLine::usage();
    // The usage text names every kind's command name.
    for (const ReportKind& k : ReportKind::all())
        EXPECT_TRUE(usage.contains(k.commandName)) << k.commandName.toStdString();
}

TEST(ReportCommandLine, RefusesBadArgumentsWithAReason) {
    const ManualClock clock(QDateTime(QDate(2026, 3, 31), QTime(9, 7)));
    const struct {
        QStringList args;
        const char* mentions;
    } cases[] = {
        {{}, "--kind"},
        {{QStringLiteral("--kind")}, "--kind"},
        {{QStringLiteral("--kind"), QStringLiteral("profit")}, "profit"},
        {{QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--from"),
          QStringLiteral("31.02.2026")},
         "31.02.2026"},
        {{QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--from"),
          QStringLiteral("1.2.2026")},
         "1.2.2026"},
        {{QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--to")}, "--to"},
        {{QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--from"),
          QStringLiteral("02.03.2026"), QStringLiteral("--to"), QStringLiteral("01.03.2026")},
         "позже"},
        {{QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--out")}, "--out"},
        {{QStringLiteral("--kind"), QStringLiteral("sales"), QStringLiteral("--verbose")}, "--verbose"},
    };
    // The cases cover a missing kind or option value, an unknown kind or option, a day that does
    // not exist, a date without leading zeros and a reversed period. Each error must quote the
    // offending part.
    for (const auto& c : cases) {
        const auto cl = ReportCommandLine::parse(c.args, clock);
        EXPECT_TRUE(cl.error.contains(QString::fromUtf8(c.mentions)))
            << c.args.join(QLatin1Char(' ')).toStdString() << " -> " << cl.error.toStdString();
    }
}

TEST(ReportCommandLine, TakesAnyDatesForAKindThatIgnoresThem) {
    const ManualClock clock(QDateTime(QDate(2026, 3, 31), QTime(9, 7)));
    const QStringList backwards{QStringLiteral("--from"), QStringLiteral("02.03.2026"),
                                QStringLiteral("--to"), QStringLiteral("01.03.2026")};
    const auto passes = ReportCommandLine::parse(
        QStringList{QStringLiteral("--kind"), QStringLiteral("active-passes")} + backwards, clock);
    EXPECT_TRUE(passes.error.isEmpty()) << passes.error.toStdString();
    EXPECT_EQ(passes.request.kind, 2);
    const auto burnt = ReportCommandLine::parse(
        QStringList{QStringLiteral("--kind"), QStringLiteral("burnt-passes")} + backwards, clock);
    EXPECT_TRUE(burnt.error.contains(QStringLiteral("позже"))) << burnt.error.toStdString();
}
