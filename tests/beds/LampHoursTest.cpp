/*
 * Exercises LampHours against a temporary database. check reads each bed's row, warns when worked
 * hours reach 80 percent of the lamp resource, and writes the hours left and a predicted
 * replacement date back to the row. It collects unreadable rows as problems and carries on with
 * the rest. countSale adds a session's minutes to the running counters and recomputes whole hours,
 * while changeResource and replaceLamps rewrite the resource and counters. The last test uses two
 * server connections to show that a check waits on a row held by another station's open sale.
 */
#include "beds/LampHours.h"

#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <atomic>
#include <thread>

using namespace helvant;

namespace {

class LampHoursTest : public ::testing::Test {
protected:
    // Overwrites the bed's hours, resource and replacement date as text, the form the table stores
    // them in.
    void setBed(int bed, const QString& hours, const QString& resource, const QString& replaced) {
        tmp.db->exec(
            QStringLiteral("UPDATE \"Настойки соляриев\" SET \"Время работы ламп\" = ?, \"Ресурс ламп\" = ?, "
                           "\"Дата замены ламп\" = ? WHERE \"№\" = ?"),
            {hours, resource, replaced, bed});
    }
    // Reads one field of the bed's row through Table. A missing row is recorded as a test failure,
    // but field is still returned.
    QString field(int bed, const char* name) {
        Table t(*tmp.db, QStringLiteral("Настойки соляриев"));
        EXPECT_TRUE(t.locate(QStringLiteral("№"), QString::number(bed)));
        return t.field(QString::fromUtf8(name));
    }
    // Both the data and the check use the fixture clock's date, so the day arithmetic in these
    // tests does not move.
    Date today() const { return tmp.clock.today(); }

    TempDatabase tmp; // 16.12.2026
};

} // namespace

TEST_F(LampHoursTest, WarningAtEightyPercentAndPrediction) {
    const QString hundredDaysAgo = today().addDays(-100).text();
    setBed(1, QStringLiteral("799"), QStringLiteral("1000"), hundredDaysAgo);
    setBed(2, QStringLiteral("800"), QStringLiteral("1000"), hundredDaysAgo);
    setBed(3, QStringLiteral("500"), QStringLiteral("1000"), hundredDaysAgo);
    setBed(4, QStringLiteral("0"), QStringLiteral("1000"), hundredDaysAgo);
    setBed(5, QStringLiteral("10"), QStringLiteral("0"), hundredDaysAgo); // no resource: no warning
    setBed(6, QStringLiteral("300"), QStringLiteral("900"), QString());   // never replaced

    // Beds 1 and 2 sit on either side of the threshold: 799 of 1000 gives no warning, while 800
    // does. Bed 5 has a resource of 0 and is not warned, even though its 10 hours exceed it.
    const auto result = LampHours::check(*tmp.db, today());
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(result.warning[1]);
    EXPECT_TRUE(result.warning[2]);
    EXPECT_FALSE(result.warning[5]);

    struct Case {
        int bed;
        QString left;
        QString predicted;
    };
    // The prediction scales the time since replacement by the hours left. Bed 3 used 500 hours in
    // 100 days, so its remaining 500 hours last another 100 days. Bed 4 has no hours used, bed 5
    // has no resource, and bed 6 has no replacement date; all three get today, and bed 5's hours
    // left go negative at 0 − 10.
    const Case cases[] = {
        {3, QStringLiteral("500"), LampHours::shortDateText(today().addDays(100))}, // 100 days / 0,5
        {4, QStringLiteral("1000"), LampHours::shortDateText(today())},             // unused lamps: today
        {5, QStringLiteral("-10"), LampHours::shortDateText(today())},
        {6, QStringLiteral("600"), LampHours::shortDateText(today())},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(field(c.bed, "Осталось"), c.left) << c.bed;
        EXPECT_EQ(field(c.bed, "Предполагаемая дата замены"), c.predicted) << c.bed;
    }
    // Leading zeros are dropped from the day and month.
    EXPECT_EQ(LampHours::shortDateText(Date::fromDmy(5, 3, 2015)), QStringLiteral("5.3.2015"));
    EXPECT_EQ(LampHours::warningText(result),
              QStringLiteral("У ламп в солярии №2 заканчивается время работы, их необходимо заменить!"));
}

TEST_F(LampHoursTest, WarningTextListsEveryWornBed) {
    LampHours::CheckResult r;
    // warningText names each warned bed as №N, joined by ", ".
    r.warning[1] = r.warning[3] = true;
    EXPECT_EQ(LampHours::warningText(r),
              QStringLiteral("У ламп в солярии №1, №3 заканчивается время работы, их необходимо заменить!"));
}

TEST_F(LampHoursTest, BadRecordIsSkippedAndNamedTheOthersAreChecked) {
    // "много" is not a number, so bed 2 is reported as a problem that quotes the bad text, and it
    // gets no warning.
    setBed(2, QStringLiteral("много"), QStringLiteral("1000"), today().text());
    // Worn lamps whose replacement date can't be read: warned of all the same, without a prediction.
    setBed(3, QStringLiteral("850"), QStringLiteral("1000"), QStringLiteral("31.02.2026"));
    setBed(4, QStringLiteral("900"), QStringLiteral("1000"), today().text());
    const auto result = LampHours::check(*tmp.db, today());
    ASSERT_EQ(result.problems.size(), 2);
    EXPECT_TRUE(result.problems[0].startsWith(QStringLiteral("Солярий №2: ")));
    EXPECT_TRUE(result.problems[0].contains(QStringLiteral("много")));
    EXPECT_EQ(result.problems[1], QStringLiteral("Солярий №3: \"31.02.2026\" не является правильной датой"));
    EXPECT_FALSE(result.warning[2]);
    EXPECT_TRUE(result.warning[3]);
    EXPECT_EQ(field(3, "Осталось"), QStringLiteral("150"));
    EXPECT_EQ(field(3, "Предполагаемая дата замены"), QString());
    EXPECT_TRUE(result.warning[4]); // checked after the bad ones
    EXPECT_EQ(field(4, "Осталось"), QStringLiteral("100"));
    EXPECT_EQ(LampHours::warningText(result),
              QStringLiteral("У ламп в солярии №3, №4 заканчивается время работы, их необходимо заменить!"));
}

TEST_F(LampHoursTest, OnlyBedsInUseAfterTheFirstRun) {
    setBed(12, QStringLiteral("900"), QStringLiteral("1000"), today().text());
    // The third argument limits the check to the beds in use: bed 12 is skipped with 9 beds and
    // checked with 16.
    EXPECT_FALSE(LampHours::check(*tmp.db, today(), 9).warning[12]);
    EXPECT_TRUE(LampHours::check(*tmp.db, today(), 16).warning[12]);
}

TEST_F(LampHoursTest, CountingASaleAddsMinutesAndHours) {
    tmp.db->exec(QStringLiteral("UPDATE \"Настойки соляриев\" SET \"Время работы ламп мин\" = '5990', "
                                "\"Время работы солярия мин\" = '30' WHERE \"№\" = 7"));
    // 5990 + 20 = 6010 lamp minutes, which is 100 whole hours. The bed's own counter goes from 30
    // to 50 minutes and stays at 0 hours until another 45 minutes make 95, which is 1 hour.
    LampHours::countSale(*tmp.db, 7, 20);
    EXPECT_EQ(field(7, "Время работы ламп мин"), QStringLiteral("6010"));
    EXPECT_EQ(field(7, "Время работы ламп"), QStringLiteral("100"));
    EXPECT_EQ(field(7, "Время работы солярия мин"), QStringLiteral("50"));
    EXPECT_EQ(field(7, "Время работы солярия"), QStringLiteral("0"));
    LampHours::countSale(*tmp.db, 7, 45);
    EXPECT_EQ(field(7, "Время работы солярия"), QStringLiteral("1")); // 95 minutes
    // Counting a sale for bed 17 throws DataError.
    EXPECT_THROW(LampHours::countSale(*tmp.db, 17, 10), DataError);
}

TEST_F(LampHoursTest, ReplacingLampsAndChangingTheResource) {
    tmp.db->exec(QStringLiteral("UPDATE \"Настойки соляриев\" SET \"Время работы ламп мин\" = '30000', "
                                "\"Время работы ламп\" = '500', \"Предполагаемая дата замены\" = '1.1.2027' "
                                "WHERE \"№\" = 2"));
    // Changing the resource keeps the worked hours and recomputes what is left: 900 − 500 = 400.
    LampHours::changeResource(*tmp.db, 2, 900);
    EXPECT_EQ(field(2, "Ресурс ламп"), QStringLiteral("900"));
    EXPECT_EQ(field(2, "Осталось"), QStringLiteral("400"));
    EXPECT_EQ(field(2, "Время работы ламп"), QStringLiteral("500"));

    // Replacing the lamps sets the new resource, zeroes both hour counters, stores the given date
    // and clears the prediction, so all 1200 hours are left.
    LampHours::replaceLamps(*tmp.db, 2, 1200, Date::fromDmy(14, 12, 2026));
    EXPECT_EQ(field(2, "Ресурс ламп"), QStringLiteral("1200"));
    EXPECT_EQ(field(2, "Осталось"), QStringLiteral("1200"));
    EXPECT_EQ(field(2, "Время работы ламп"), QStringLiteral("0"));
    EXPECT_EQ(field(2, "Время работы ламп мин"), QStringLiteral("0"));
    EXPECT_EQ(field(2, "Дата замены ламп"), QStringLiteral("14.12.2026"));
    EXPECT_EQ(field(2, "Предполагаемая дата замены"), QString());

    // Each of these texts is rejected: empty, zero, 10001, letters, a sign and a leading space.
    // 10000 is accepted while 10001 is not.
    for (const char* bad : {"", "0", "10001", "12a", "-5", " 100"})
        EXPECT_FALSE(LampHours::checkResource(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_EQ(LampHours::checkResource(QStringLiteral("10000")), 10000);
}

// The seller's uncommitted transaction holds bed 1's row after adding 600 minutes. Once it
// commits, the check reads 6600 minutes, which is 110 hours, leaving 1000 − 110 = 890.
TEST(LampHoursStations, TheCheckWaitsForAnotherStationsSaleOfTheBedAndCountsItsHours) {
    TempDatabase data(Engine::Postgres);
    data.db->exec(QStringLiteral("UPDATE \"Настойки соляриев\" SET \"Время работы ламп мин\" = '6000', "
                                 "\"Время работы ламп\" = '100', \"Ресурс ламп\" = '1000' WHERE \"№\" = 1"));
    // Another station's sale of bed 1, not committed yet, holds the bed's record.
    Database seller(data.location(), data.clock);
    Transaction sale(seller);
    LampHours::countSale(seller, 1, 600);

    std::atomic<int> checkerPid{0};
    LampHours::CheckResult result;
    // The checker thread records its server process id, so the main thread can look in pg_locks
    // for an ungranted lock belonging to that process.
    std::thread checker([&] {
        Database station(data.location(), data.clock);
        QSqlQuery q(station.connection());
        if (q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
            checkerPid = q.value(0).toInt();
        // Releases the query's result before the check runs on the same connection.
        q.finish();
        result = LampHours::check(station, data.clock.today(), 1);
    });
    const bool waits = waitUntil([&] {
        QSqlQuery q(data.db->connection());
        q.prepare(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = ? AND NOT granted"));
        q.addBindValue(checkerPid.load());
        // checkerPid stays 0 until the thread has asked for it, so the condition stays false until
        // then.
        return checkerPid != 0 && q.exec() && q.next() && q.value(0).toInt() > 0;
    });
    // The commit happens whether or not the wait succeeded, so the checker can always finish and
    // be joined before the assertion.
    sale.commit();
    checker.join();
    ASSERT_TRUE(waits) << "the check never reached the sale's bed";

    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join(QLatin1Char('\n')).toStdString();
    Table t(*data.db, LampHours::kTable);
    ASSERT_TRUE(t.locate(LampHours::kNumber, QStringLiteral("1")));
    EXPECT_EQ(t.field(LampHours::kLampHours), QStringLiteral("110"));
    EXPECT_EQ(t.field(LampHours::kLeft), QStringLiteral("890")) << "computed from the hours the sale added";
}
