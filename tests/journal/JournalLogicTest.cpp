/*
 * Exercises the journal logic without the GUI: where the next-booking search starts, the per-bed
 * next booking, reading client numbers out of booking text, and generating future journal dates.
 * The fixture empties the journal of a temporary database and refills it date by date with every
 * slot, booking beds through Bookings::book on a filtered cursor. Generation always runs in two
 * phases: JournalGeneration::check returns a plan, or nothing when the journal already reaches far
 * enough ahead. A generator built from that plan is then stepped until finished, and each step
 * returns a percentage. One test runs two generators at once on a Postgres-engine database and
 * checks that every slot is made exactly once.
 */
#include "core/DataError.h"
#include "core/Date.h"
#include "core/Schema.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "journal/Bookings.h"
#include "journal/JournalGeneration.h"
#include "journal/NextBooking.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QSet>

#include <mutex>
#include <thread>
#include <vector>

using namespace helvant;

namespace {

// All dates below are offsets from this fixed day, so counts such as 22 generated dates do not
// depend on the real calendar.
const Date kToday = Date::fromDmy(16, 12, 2026);

// A database whose journal holds exactly the given dates, each with its 42 slots.
class JournalTest : public ::testing::Test {
protected:
    // temp must stay declared before journal, because members are built in declaration order and
    // journal needs temp.db. Sorting by time and removing every row gives each test an empty
    // journal.
    JournalTest() : journal(*temp.db, JournalTable::name) {
        journal.setSort(JournalTable::time);
        journal.removeAll();
    }
    void addDate(const Date& d) {
        // Adds one row per slot time from Schema with every bed left free, so a date added here is
        // an unbooked day.
        for (const QString& time : Schema::journalSlotTimes()) {
            journal.insert();
            journal.setField(JournalTable::date, d.text());
            journal.setField(JournalTable::time, time);
            journal.post();
        }
    }
    // Narrows the shared cursor to the one row of that date and slot so that Bookings::book writes
    // there. The filter is then cleared so later reads see every row.
    void book(const Date& d, const QString& time, int bed, const QString& label) {
        journal.setFilter(Filter::allOf(
            {Filter::equal(JournalTable::date, d.text()), Filter::equal(JournalTable::time, time)}));
        journal.first();
        Bookings::book(journal, bed, label);
        journal.clearFilter();
    }
    // Uses its own Table so the fixture cursor's filter and position are untouched. The default
    // Filter counts every row, as in the 42 + 336 checks.
    int count(const Filter& f = Filter()) {
        Table t(*temp.db, JournalTable::name);
        t.setFilter(f);
        return t.recordCount();
    }
    // Gives the date of each row with that slot time, in the order a fresh Table returns them.
    // Tests compare the result to an ascending date list.
    QStringList datesOfSlot(const QString& time) {
        Table t(*temp.db, JournalTable::name);
        t.setFilter(Filter::equal(JournalTable::time, time));
        QStringList dates;
        for (t.first(); !t.eof(); t.next())
            dates << t.field(JournalTable::date);
        return dates;
    }

    TempDatabase temp;
    Table journal;
};

// Slots sit on 20-minute marks from 07:00 to 20:40, and the start is the first mark strictly after
// now. For example 13:20:00 gives 13:40, and 20:45 has no later mark, so it falls back to 07:00.
TEST(NextBookingStart, IsTheNextTwentyMinuteBoundaryAfterNow) {
    const struct {
        QTime now;
        const char* slot;
    } cases[] = {
        {QTime(13, 5), "13:20"},
        {QTime(13, 20, 0), "13:40"}, // a slot that has just begun is running, not next
        {QTime(13, 45), "14:00"},    // the hour carries over
        {QTime(9, 10), "09:20"},     // two-digit hour, as the journal writes it
        {QTime(20, 45), "21:00"},    // no such slot: the search covers the whole day
        {QTime(6, 50), "07:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextBooking::startSlot(c.now), QString::fromLatin1(c.slot))
            << c.now.toString().toStdString();
}

TEST_F(JournalTest, NextBookingIsTheFirstBookedSlotFromTheBoundaryOnPerBed) {
    // Bookings on yesterday and tomorrow for bed 5 must not count, so find has to stay within
    // today's date.
    addDate(kToday.addDays(-1));
    addDate(kToday);
    addDate(kToday.addDays(1));
    // The later slot is booked first, so the 15:00 result cannot come from insertion order.
    book(kToday, QStringLiteral("16:20"), 3, QStringLiteral("8. Петрова О. И."));
    book(kToday, QStringLiteral("15:00"), 3, QStringLiteral("7. Иванова А. П."));
    // At 14:50 the search starts at 15:00, so this booking has already begun and is skipped.
    book(kToday, QStringLiteral("14:40"), 5, QStringLiteral("9. Сидоров П. П.")); // running at 14:50
    book(kToday, QStringLiteral("20:40"), 16, QStringLiteral("10. Орлова Е. В."));
    book(kToday.addDays(1), QStringLiteral("15:00"), 5, QStringLiteral("11. Завтра З. З."));
    book(kToday.addDays(-1), QStringLiteral("17:00"), 5, QStringLiteral("12. Вчера В. В."));

    // The result is indexed by bed number. Each entry is the slot time, a space and the booking
    // label.
    const auto texts = NextBooking::find(*temp.db, kToday, QTime(14, 50));
    EXPECT_EQ(texts[3], QStringLiteral("15:00 7. Иванова А. П."));
    EXPECT_EQ(texts[16], QStringLiteral("20:40 10. Орлова Е. В.")); // the last slot is searched too
    // Bed 5 is in this list because its only booking today started before 15:00.
    for (int bed : {1, 2, 4, 5, 15})
        EXPECT_EQ(texts[static_cast<std::size_t>(bed)], NextBooking::noBookingText) << bed;

    // After the last slot the whole day is searched, from 07:00.
    book(kToday, QStringLiteral("08:00"), 1, QStringLiteral("13. Утро У. У."));
    // With no slot left after 20:45, the whole day is searched from 07:00. That brings back bed
    // 5's 14:40 booking and finds bed 1's new 08:00 one.
    const auto late = NextBooking::find(*temp.db, kToday, QTime(20, 45));
    EXPECT_EQ(late[1], QStringLiteral("08:00 13. Утро У. У."));
    EXPECT_EQ(late[3], QStringLiteral("15:00 7. Иванова А. П."));
    EXPECT_EQ(late[5], QStringLiteral("14:40 9. Сидоров П. П."));
}

TEST_F(JournalTest, NextBookingLeavesTheSharedCursorWhereItWas) {
    addDate(kToday);
    journal.setFilter(Filter::equal(JournalTable::date, kToday.text()));
    journal.moveTo(12);
    NextBooking::find(*temp.db, kToday, QTime(10, 0));
    // Record 12 under the date filter is 10:40, that is 07:00 plus 11 steps of 20 minutes, so
    // record numbers count from 1.
    EXPECT_EQ(journal.recordNumber(), 12);
    EXPECT_EQ(journal.field(JournalTable::time), QStringLiteral("10:40"));
}

TEST(BookingText, ClientNumberIsTheTextBeforeTheFirstFullStop) {
    // A digit prefix before the first full stop gives the number. Letters before it, no full stop
    // at all, or empty text give nullopt.
    EXPECT_EQ(Bookings::clientNumber(QStringLiteral("15. Иванова А. П.")), 15);
    EXPECT_EQ(Bookings::clientNumber(QStringLiteral("1. Клиент . .")), 1);
    EXPECT_EQ(Bookings::clientNumber(QStringLiteral("Иванова")), std::nullopt);
    EXPECT_EQ(Bookings::clientNumber(QStringLiteral("Ив. Иванова")), std::nullopt);
    EXPECT_EQ(Bookings::clientNumber(QString()), std::nullopt);

    // The leading time and space are dropped. The no-booking text and other lines without a time
    // give nullopt.
    EXPECT_EQ(Bookings::bookingOfNextBookingLine(QStringLiteral("14:00 12. Иванова А. П.")),
              QStringLiteral("12. Иванова А. П."));
    EXPECT_EQ(Bookings::bookingOfNextBookingLine(NextBooking::noBookingText), std::nullopt);
    EXPECT_EQ(Bookings::bookingOfNextBookingLine(QStringLiteral("На сегодня записей нет")), std::nullopt);
}

// Generates until done, collecting the percentages shown.
std::vector<int> generateAll(JournalGeneration& g) {
    std::vector<int> percents;
    while (!g.finished())
        percents.push_back(g.step());
    return percents;
}

// Two stations find the journal short at the same moment and both generate the same dates.
TEST(JournalGenerationAtTwoStations, GeneratingTheSameDatesAtOnceMakesEachSlotOnce) {
    // The clock is fixed at 10:00 on kToday. Each thread later opens its own Database on
    // temp.location() with that same clock.
    TempDatabase temp(Engine::Postgres, QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    const auto plan = JournalGeneration::check(*temp.db, kToday);
    ASSERT_TRUE(plan.has_value());
    // A fresh database holds only today's slots, so today+1 through today+21 are due.
    ASSERT_EQ(plan->daysToGenerate, 21);
    QStringList failures;
    std::mutex failuresLock;
    // Both threads share one plan and race on the same dates. Exceptions are gathered under the
    // mutex because both threads may append at once.
    const auto generate = [&] {
        try {
            Database station(temp.location(), temp.clock);
            JournalGeneration g(station, *plan);
            while (!g.finished())
                g.step();
        } catch (const std::exception& e) {
            const std::lock_guard lock(failuresLock);
            failures << QString::fromUtf8(e.what());
        }
    };
    std::thread first(generate);
    std::thread second(generate);
    first.join();
    second.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();

    Table journal(*temp.db, JournalTable::name);
    QSet<QString> made;
    int rows = 0;
    // Each row is keyed by date and time. The set size proves every slot exists, and rows equal to
    // the set size proves that none was written twice.
    for (journal.first(); !journal.eof(); journal.next(), ++rows)
        made.insert(journal.field(JournalTable::date) + QLatin1Char(' ') + journal.field(JournalTable::time));
    const int perDay = static_cast<int>(Schema::journalSlotTimes().size());
    EXPECT_EQ(made.size(), 22 * perDay) << "today's delivered slots and 21 days ahead";
    EXPECT_EQ(rows, made.size()) << "no slot twice";
}

TEST_F(JournalTest, NothingIsGeneratedWhileTheJournalReachesTwoWeeksAhead) {
    addDate(kToday.addDays(14));
    // The last date is the latest one, not the last row read. At 14 days ahead check returns no
    // plan.
    addDate(kToday.addDays(3)); // an earlier date read later changes nothing
    EXPECT_EQ(JournalGeneration::lastDate(*temp.db), kToday.addDays(14));
    EXPECT_FALSE(JournalGeneration::check(*temp.db, kToday).has_value());
}

TEST_F(JournalTest, ThirteenDaysAheadGetsEightDatesWithTheirPercentages) {
    addDate(kToday.addDays(13));
    const auto plan = JournalGeneration::check(*temp.db, kToday);
    ASSERT_TRUE(plan.has_value());
    // The last date is today+13, so today+14 through today+21 are added: 8 dates, one step each.
    EXPECT_EQ(plan->daysToGenerate, 8);
    JournalGeneration g(*temp.db, *plan);
    // Each step shows its share truncated: 1/8 is 12.5, shown as 12, and 3/8 is 37.5, shown as 37.
    EXPECT_EQ(generateAll(g), (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100}));
    // That is 42 rows for the one given date plus 8 × 42 = 336 generated rows.
    EXPECT_EQ(count(), 42 + 336);
    EXPECT_EQ(datesOfSlot(QStringLiteral("10:00")).last(), kToday.addDays(21).text());
    // Once finished, step keeps returning 100 and writes nothing.
    EXPECT_EQ(g.step(), 100); // finished: nothing more is added
    EXPECT_EQ(count(), 42 + 336);
}

TEST_F(JournalTest, FromYesterdayTwentyTwoDatesAreAddedAndBookingsAndGapsStay) {
    addDate(kToday.addDays(-5));
    addDate(kToday.addDays(-1));
    book(kToday.addDays(-1), QStringLiteral("12:00"), 2, QStringLiteral("4. Кто К. К."));
    // The last date is yesterday, so today through today+21 are added: 22 dates and 22 steps.
    JournalGeneration g(*temp.db, *JournalGeneration::check(*temp.db, kToday));
    EXPECT_EQ(generateAll(g).size(), 22u);

    QStringList expected{kToday.addDays(-5).text(), kToday.addDays(-1).text()};
    for (int d = 0; d <= 21; ++d)
        expected << kToday.addDays(d).text();
    QStringList dates = datesOfSlot(QStringLiteral("10:00"));
    // Generation only extends past the last date; the dates between -5 and -1 are not filled in.
    EXPECT_EQ(dates, expected); // the gap between -5 and -1 stays a gap
    journal.setFilter(Filter::equal(JournalTable::date, kToday.addDays(-1).text()));
    ASSERT_TRUE(journal.locate(JournalTable::time, QStringLiteral("12:00")));
    EXPECT_EQ(journal.field(Schema::journalBedField(2)), QStringLiteral("4. Кто К. К."));
}

TEST_F(JournalTest, AGeneratedDateHasItsFortyTwoSlotsInOrderAndFreeBeds) {
    addDate(kToday);
    JournalGeneration g(*temp.db, *JournalGeneration::check(*temp.db, kToday));
    generateAll(g);
    // 05.01.2027 is today+20, one of the generated dates.
    journal.setFilter(Filter::equal(JournalTable::date, QStringLiteral("05.01.2027")));
    QStringList times;
    for (journal.first(); !journal.eof(); journal.next()) {
        times << journal.field(JournalTable::time);
        for (int bed = 1; bed <= kMaxBeds; ++bed)
            EXPECT_TRUE(journal.field(Schema::journalBedField(bed)).isEmpty());
    }
    ASSERT_EQ(times.size(), 42);
    EXPECT_EQ(times.first(), QStringLiteral("07:00"));
    EXPECT_EQ(times[1], QStringLiteral("07:20"));
    // Index 8 is 07:00 plus 8 × 20 minutes.
    EXPECT_EQ(times[8], QStringLiteral("09:40"));
    EXPECT_EQ(times.last(), QStringLiteral("20:40"));
}

TEST_F(JournalTest, AnEmptyJournalOrABadDateStopsTheCheckWithItsText) {
    try {
        JournalGeneration::check(*temp.db, kToday);
        FAIL() << "an empty journal was accepted";
    } catch (const DataError& e) {
        // An empty journal makes check throw DataError carrying emptyJournalMessage instead of
        // returning a plan.
        EXPECT_EQ(e.text(), JournalGeneration::emptyJournalMessage);
    }
    addDate(kToday.addDays(-1));
    journal.insert();
    // 31.02.2026 is no real date, so reading it makes check throw DateError.
    journal.setField(JournalTable::date, QStringLiteral("31.02.2026"));
    journal.setField(JournalTable::time, QStringLiteral("10:00"));
    journal.post();
    EXPECT_THROW(JournalGeneration::check(*temp.db, kToday), DateError);
    // 42 slots of yesterday plus the bad row: the failed check removed nothing.
    EXPECT_EQ(count(), 43);
}

} // namespace
