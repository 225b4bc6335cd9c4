// Two reception computers selling on one server database: each station has its own connection.
#include "admin/WorkLog.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"
#include "core/Table.h"
#include "passes/PassDeduction.h"
#include "sales/SaleNumber.h"
#include "sales/SalePosting.h"
#include "sales/SaleState.h"

#include "PostingFixture.h"
#include "support/OtherStation.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <mutex>
#include <thread>

using namespace helvant;

namespace {

// Other stations open their own connection to the same database location and share the fixture's
// clock.
class SeveralStationsTest : public PostingFixture {
protected:
    std::unique_ptr<OtherStation> secondStation() {
        return std::make_unique<OtherStation>(data.location(), data.clock);
    }
};

TEST_P(SeveralStationsTest, TwoStationsSellingAtOnceDrawEveryNumberOfTheDayOnce) {
    addGoods("Кремы", "Крем", "100", false, true);
    // Each thread opens its own station, so the two sell on separate connections at once; 200
    // sales each must draw the numbers 1 to 400 for the day.
    constexpr int kEach = 200;
    QStringList failures;
    std::mutex failuresLock;
    const auto sell = [&] {
        // An exception leaving a thread function would call std::terminate, so failures are caught
        // in the thread and reported after the joins.
        try {
            OtherStation station(data.location(), data.clock);
            const GoodsItem item = station.goodsItem(u("Крем"));
            for (int i = 0; i < kEach; ++i)
                station.sellGoods(item);
        } catch (const std::exception& e) {
            // Both threads may append at once, and QStringList has no locking of its own.
            const std::lock_guard lock(failuresLock);
            failures << QString::fromUtf8(e.what());
        }
    };
    std::thread first(sell);
    std::thread second(sell);
    first.join();
    second.join();
    ASSERT_TRUE(failures.isEmpty()) << failures.join(u("\n")).toStdString();

    QList<int> numbers;
    for (const QString& n : rows(u("Продажи"), {u("№Продажи")}, u("\"Дата\" = '16.12.2026'")))
        numbers << n.toInt();
    // Sorting and then comparing with 1 to 400 catches both repeated and skipped numbers.
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int n = 1; n <= 2 * kEach; ++n)
        expected << n;
    EXPECT_EQ(numbers, expected) << "every number once, none left out";
    // The stock both stations took from the same goods row: no sale's take was lost.
    EXPECT_EQ(rows(u("Список товаров"), {u("В_наличии"), u("Продано")}, u("\"Наименование\" = 'Крем'")),
              QStringList{u("-390|400")});
}

TEST_P(SeveralStationsTest, TheCaptionForecastsTheNumberAndPostingStoresTheOneDrawn) {
    addGoods("Кремы", "Крем", "100", false, true);
    const auto other = secondStation();
    openSale();
    sale.addGoods(goodsItem("Крем"));
    // saleNumber on an open sale is only a forecast; the number is drawn when posting, so a sale
    // posted elsewhere in between moves it on.
    EXPECT_EQ(sale.saleNumber(), 1);

    other->sellGoods(other->goodsItem(u("Крем")));
    const PostedSale posted = postSale(ctx, sale);

    EXPECT_EQ(posted.saleNumber, 2) << "the other station's sale took 1 meanwhile";
    EXPECT_EQ(rows(u("Продажи"), {u("№Продажи"), u("Итог")}), (QStringList{u("1|100"), u("2|100")}));
    // Two numbers have been drawn, so the next forecast is 3.
    EXPECT_EQ(nextSaleNumber(db(), data.clock.today()), 3);
}

TEST_P(SeveralStationsTest, StationsWhoseClocksDisagreeAcrossMidnightFileTheirSalesUnderTheServersDay) {
    addGoods("Кремы", "Крем", "100", false, true);
    // The cluster runs on this computer: its clock is the server's. 13 hours either way puts at
    // least one station on another day than the server, whatever the hour.
    const QDate before = QDate::currentDate();
    ManualClock ahead(QDateTime::currentDateTime().addSecs(13 * 3600));
    ManualClock behind(QDateTime::currentDateTime().addSecs(-13 * 3600));
    // Each station keeps its own clock but takes its date from the server, so sales, their lines,
    // goods movements and the day's counter all carry the server's date.
    OtherStation early(data.location(), ahead, TimeSource::Server);
    OtherStation late(data.location(), behind, TimeSource::Server);
    early.sellGoods(early.goodsItem(u("Крем")));
    late.sellGoods(late.goodsItem(u("Крем")));
    early.sellGoods(early.goodsItem(u("Крем")));
    const QDate after = QDate::currentDate();
    // If the real date changed during the sales, the expected day is unknown, so the test skips.
    if (before != after)
        GTEST_SKIP() << "the server's day changed while the test ran";
    // Checks the premise: at least one station's own clock is on another day than the server.
    ASSERT_TRUE(ahead.now().date() != before || behind.now().date() != before);

    const QString day = before.toString(u("dd.MM.yyyy"));
    EXPECT_EQ(rows(u("Продажи"), {u("Дата"), u("№Продажи")}),
              (QStringList{day + u("|1"), day + u("|2"), day + u("|3")}));
    EXPECT_EQ(rows(u("СоставПродаж"), {u("Дата")}, u("\"Код\" <> '0'")), QStringList(3, day));
    EXPECT_EQ(rows(u("ДвижениеТоваров"), {u("Дата")}), QStringList(3, day));
    EXPECT_EQ(rows(u("СчетчикиПродаж"), {u("Дата"), u("Последний")}), QStringList{day + u("|3")});
    EXPECT_EQ(nextSaleNumber(late.db, late.ctx.clock.today()), 4)
        << "the caption's forecast is the server day's";
}

TEST_P(SeveralStationsTest, APassUsedAtAnotherStationSinceThePricingStopsThePosting) {
    addPass("777", "30", "1,2,3", "16.12.2026");
    const qint64 client = addClient("Орлова", "", "0", "777");
    const auto other = secondStation();
    openSale();
    ASSERT_TRUE(sale.setMinutesText(u("20")));
    ASSERT_EQ(sale.passMinutes(), 30);

    other->chooseClient(client);
    // The sale was priced while the pass held 30 minutes; the other station now takes 5 of them,
    // leaving 25.
    PassDeduction::deductPass(other->db, other->ctx.clients, 5);
    const QStringList before = snapshot();

    try {
        postSale(ctx, sale);
        ADD_FAILURE() << "posted with a balance the sale was not priced with";
    } catch (const DataError& e) {
        // Posting compares the balance it priced with against the stored one and throws with the
        // pass number, 30 and 25.
        EXPECT_EQ(e.text(), PassDeduction::balanceChangedMessage.arg(u("777")).arg(30).arg(25));
    }
    EXPECT_EQ(snapshot(), before) << "nothing of the sale is stored";
    EXPECT_EQ(rows(u("Абонементы"), {u("Остаток")}), QStringList{u("25")});
}

TEST_P(SeveralStationsTest, EachSaleAndLoginRecordsTheStationThatMadeIt) {
    addGoods("Кремы", "Крем", "100", false, true);
    // The entrance station's sale and login, then the fixture's own sale, each add a row naming
    // the table, date, time, sale number or login, and the station; the fixture's station is named
    // by stationName().
    DatabaseLocation where = data.location();
    where.station = u("Касса у входа");
    OtherStation entrance(where, data.clock);
    entrance.sellGoods(entrance.goodsItem(u("Крем")));
    WorkLog::openRecord(entrance.db, data.clock, u("Мария"));
    openSale();
    sale.addGoods(goodsItem("Крем"));
    postSale(ctx, sale);

    const QString here = data.location().stationName();
    EXPECT_EQ(rows(u("РабочиеМеста"),
                   {u("Таблица"), u("Дата"), u("Время"), u("Номер"), u("Логин"), u("РабочееМесто")}),
              (QStringList{u("Продажи|16.12.2026| 10:00:00|1||Касса у входа"),
                           u("РаботаАдминистраторов|16.12.2026| 10:00:00||Мария|Касса у входа"),
                           u("Продажи|16.12.2026| 10:00:00|2||") + here}));
}

// Shortens QString::fromUtf8 for the many Cyrillic literals.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// A database of the version before sale counters, holding the sales given as (date, number).
QString olderDatabase(const QList<std::pair<const char*, const char*>>& sales) {
    const QString name = PgTestCluster::createDatabase();
    const SqlDialect& pg = SqlDialect::postgres();
    // The schema is built up to one version below Schema::stationsSince and stamped with it, so
    // opening the database later runs the upgrade that follows.
    const int before = Schema::stationsSince - 1;
    QStringList steps = Schema::upgradeStatements(Schema::current(), 0, before, pg);
    steps << pg.storeSchemaVersion(before);
    for (const auto& [date, number] : sales)
        steps << QStringLiteral("INSERT INTO \"Продажи\" (\"Дата\", \"№Продажи\") VALUES ('%1', '%2')")
                     .arg(QString::fromUtf8(date), QString::fromUtf8(number));
    PgTestCluster::exec(name, steps);
    return name;
}

TEST(SaleCountersUpgrade, EachDaySoldBeforeCountsOnFromItsHighestNumber) {
    const QString name = olderDatabase({{"15.12.2026", "1"},
                                        {"15.12.2026", "10"},
                                        {"15.12.2026", "9"},
                                        {"16.12.2026", "1"},
                                        {"16.12.2026", "б/н"}});
    {
        // Opening the older database runs the upgrade, which fills one counter row per day that
        // has sales.
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        Database db(PgTestCluster::location(name), clock);
        Table counters(db, SaleCounterTable::name);
        QStringList days;
        for (counters.first(); !counters.eof(); counters.next())
            days << counters.field(SaleCounterTable::date) + u("|") + counters.field(SaleCounterTable::last);
        // Sorting makes the comparison independent of row order.
        days.sort();
        // Numbers compare as numbers; a sale without one still counts.
        EXPECT_EQ(days, (QStringList{u("15.12.2026|10"), u("16.12.2026|2")}));
        // The first day's highest number is 10, not 9 as a text comparison would give, so its next
        // number is 11.
        EXPECT_EQ(nextSaleNumber(db, Date::fromDmy(15, 12, 2026)), 11);
        Transaction tx(db);
        // The second day's counter stands at 2, from one numbered sale and one without a number,
        // so the draw gives 3; a day with no counter starts at 1. Both draws run inside the
        // Transaction opened above.
        EXPECT_EQ(drawSaleNumber(db, Date::fromDmy(16, 12, 2026)), 3);
        EXPECT_EQ(drawSaleNumber(db, Date::fromDmy(17, 12, 2026)), 1);
    }
    // The block closes the connection before the database is dropped.
    PgTestCluster::dropDatabase(name);
}

TEST(SaleCountersUpgrade, RepeatedNumbersOfADayAreListedAndStopTheUpgrade) {
    // Repeated numbers on a day make the upgrade throw, listing each repeated day and number with
    // its count, one per line.
    const QString name = olderDatabase({{"15.12.2026", "3"},
                                        {"15.12.2026", "3"},
                                        {"15.12.2026", "4"},
                                        {"16.12.2026", "7"},
                                        {"16.12.2026", "7"},
                                        {"16.12.2026", "7"}});
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    try {
        Database db(PgTestCluster::location(name), clock);
        ADD_FAILURE() << "upgraded with repeated sale numbers";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.text().contains(u("«Продажи»"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(u("15.12.2026, 3 (2 раза)\n16.12.2026, 7 (3 раза)\n")))
            << e.text().toStdString();
    }
    {
        // A read-only open checks the stored schema version: it is still one below stationsSince.
        Database check(PgTestCluster::location(name), clock, Database::Access::ReadOnly);
        EXPECT_EQ(check.dialect().schemaVersion(check.connection()), Schema::stationsSince - 1)
            << "left as it was";
    }
    PgTestCluster::dropDatabase(name);
}

TEST_P(SeveralStationsTest, APostingTheServerBreaksOffIsRunOnceMoreAndStoredOnceWithoutANumberGap) {
    addPass("777", "30", "1,2,3", "31.12.2026");
    const qint64 client = addClient("Орлова", "", "0", "777");
    addGoods("Кремы", "Крем", "100", false, true);
    setLampMinutes(1, "0");
    // The sale header's insert meets a conflict with another station's transaction as many times
    // as the session's hv.conflicts says; the sequence counts the inserts tried, whatever was
    // taken back.
    db().exec(u("CREATE SEQUENCE hv_tries"));
    db().exec(u("CREATE FUNCTION hv_conflict() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF nextval('hv_tries') <= current_setting('hv.conflicts')::int THEN "
                "RAISE EXCEPTION 'конфликт' USING ERRCODE = '40001'; END IF; RETURN NULL; END $$"));
    db().exec(u("CREATE TRIGGER conflict BEFORE INSERT ON \"Продажи\" FOR EACH STATEMENT "
                "EXECUTE FUNCTION hv_conflict()"));
    openSale();
    ASSERT_TRUE(sale.setMinutesText(u("20")));
    sale.addGoods(goodsItem("Крем"));
    const QStringList before = snapshot();

    // Met on both tries: refused, with nothing of either attempt left.
    db().exec(u("SET hv.conflicts = '2'"));
    EXPECT_THROW(postSale(ctx, sale), DataError);
    EXPECT_EQ(snapshot(), before);

    // Met on the first try only: the second stores the sale once, numbered 1.
    db().exec(u("SET hv.conflicts = '3'"));
    const PostedSale posted = postSale(ctx, sale);
    EXPECT_EQ(posted.saleNumber, 1);
    ASSERT_EQ(posted.bed, 1);
    EXPECT_EQ(rows(u("Продажи"), {u("№Продажи")}), QStringList{u("1")});
    EXPECT_EQ(nextSaleNumber(db(), data.clock.today()), 2);
    // The pass pays the 20 minutes: 30 − 20 = 10.
    EXPECT_EQ(rows(u("Абонементы"), {u("Остаток")}), QStringList{u("10")});
    // One cream is sold from a stock of 10.
    EXPECT_EQ(rows(u("Список товаров"), {u("В_наличии")}), QStringList{u("9")});
    EXPECT_EQ(value(u("Клиенты"), u("Потрачено"), u("\"№\" = ?"), {client}),
              rows(u("Продажи"), {u("Итог")}).value(0));
    // The lamp counter, set to 0 above, gains the 20 minutes once.
    EXPECT_EQ(value(u("Настойки соляриев"), u("Время работы ламп мин"), u("\"№\" = ?"), {posted.bed}),
              u("20"));
    EXPECT_EQ(rows(u("СоставПродаж"), {u("Код")}).size(), 2) << "the session and the goods, once";
}

// These tests run on PostgreSQL only.
INSTANTIATE_TEST_SUITE_P(Engines, SeveralStationsTest, ::testing::Values(Engine::Postgres), EngineName());

} // namespace
