/*
 * Tests computeOverview, OverviewPeriod and OverviewText on a temporary database. Most tests store
 * the shared kRows through addRows, which groups rows into sales by date and number. They then
 * compare each figure with a sum taken straight from kRows by within and sumOf, so the expected
 * values follow from the rows rather than being typed in. The fixture fixes today at 16.12.2026
 * and the period at 01.12–10.12, so the period before is 01.11–10.11 and the thirty-day window
 * used for lamps and stock starts at 17.11. Other tests write passes, goods, lamp hours or journal
 * slots straight into their tables. The last ones cover unreadable sums and calling the work off.
 */
#include "reports/PassData.h"
#include "reports/SalesData.h"

#include "beds/LampHours.h"
#include "core/Schema.h"
#include "core/SharedTables.h"
#include "reports/OverviewFigures.h"
#include "reports/OverviewText.h"
#include "reports/ReportError.h"
#include "shop/ShopTables.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <map>

using namespace helvant;

namespace {

// One stored sale line with its sale: what the overview reads, and what the test sums itself.
struct Row {
    const char* date;
    const char* time;
    const char* number;
    const char* code; // "0" tanning, "A1" a pass, else goods
    int bed;          // for tanning
    const char* quantity;
    const char* sum;
    const char* fromPass; // minutes taken from a pass by the sale
    const char* why;
};

// Today is 16.12.2026; the period is 01.12–10.12 and the one before it 01.11–10.11.
const std::vector<Row> kRows{
    {"01.12.2026", " 9:05:00", "1", "0", 2, "20", "300", "10", "tanning, partly from a pass, on a Tuesday"},
    {"01.12.2026", " 9:05:00", "1", "17", 0, "2", "701,5", "10", "goods in the same sale"},
    // 02.12.2026: a day with no sales.
    {"03.12.2026", " 20:59:59", "1", "0", 2, "10", "150", "0",
     "a sale at 20:59 counts in the 20 o'clock hour"},
    {"05.12.2026", " 12:00:00", "1", "19", 0, "30", "600", "0",
     "goods sold fast: stock below a week's sales"},
    {"10.12.2026", " 11:30:00", "1", "0", 1, "0", "0", "15", "minutes of a pass bought before the period"},
    {"10.12.2026", " 11:40:00", "2", "A1", 0, "1", "1500", "0", "a pass sold on the period's last day"},
    {"10.11.2026", " 10:00:00", "1", "A1", 0, "1", "1500", "0",
     "the pass used on 10.12, in the period before"},
    {"10.11.2026", " 10:10:00", "2", "0", 2, "20", "200,25", "0", "tanning in the period before"},
    {"01.11.2026", " 10:10:00", "1", "17", 0, "1", "350", "0", "goods in the period before"},
    {"31.10.2026", " 10:10:00", "1", "0", 2, "5", "75", "0", "the day before the period before: nowhere"},
    {"11.12.2026", " 10:00:00", "1", "0", 1, "40", "999", "0", "after the period: only the lamps' rate"},
};

// Both bounds count, so a row dated on first or last is within. Each call parses all three dates
// again.
bool within(const char* date, const char* first, const char* last) {
    const Date d = Date::parse(QString::fromLatin1(date));
    return Date::parse(QString::fromLatin1(first)) <= d && d <= Date::parse(QString::fromLatin1(last));
}

void addRows(Database& db, const std::vector<Row>& rows) {
    std::map<std::pair<QString, QString>, TestSale> sales;
    for (const Row& r : rows) {
        // Rows are grouped into sales by date and number, so the two 01.12.2026 rows with number 1
        // become one sale with two lines. time and fromPass are set per sale and the last row of a
        // group wins, which is why both rows of that sale carry the same values.
        TestSale& s = sales[{QString::fromLatin1(r.date), QString::fromLatin1(r.number)}];
        s.date = QString::fromLatin1(r.date);
        s.number = QString::fromLatin1(r.number);
        s.time = QString::fromLatin1(r.time);
        s.fromPass = QString::fromLatin1(r.fromPass);
        const QString code = QString::fromLatin1(r.code);
        const QString name = code == QStringLiteral("0") ? QStringLiteral("Загар в солярии №%1").arg(r.bed)
                                                         : QStringLiteral("Товар ") + code;
        // A session line is named after its bed number and any other line after its code. Quantity
        // and sum come from the row; the other texts are fixed.
        s.lines.push_back({code,
                           name,
                           QString::fromLatin1(r.quantity),
                           QStringLiteral("1"),
                           QStringLiteral("-"),
                           QString::fromUtf8(r.sum),
                           {}});
    }
    // Sales are added in the map's key order, which compares date and number as text, not in the
    // order of kRows.
    for (const auto& [key, sale] : sales)
        addSale(db, sale);
}

void addGoods(Database& db, const QString& code, const QString& stock) {
    namespace G = ShopTables::Goods;
    // Writes the goods row directly with its code set, the same code the sold lines in kRows
    // carry. Price is fixed at 1 and only the stock varies.
    Schema::insertRow(db, ShopTables::goods, {G::code, G::name, G::inStock, G::price},
                      {code.toInt(), QStringLiteral("Товар ") + code, stock, QStringLiteral("1")});
}

void setLamps(Database& db, int bed, const QString& resourceHours, const QString& minutesWorked) {
    QSqlQuery q(db.connection());
    // Overwrites the lamp resource in hours and the minutes worked on the row for the given bed
    // number; the row itself is not created here.
    q.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                  .arg(Schema::quote(LampHours::kTable), Schema::quote(LampHours::kResource),
                       Schema::quote(LampHours::kLampMinutes), Schema::quote(LampHours::kNumber)));
    q.addBindValue(resourceHours);
    q.addBindValue(minutesWorked);
    q.addBindValue(bed);
    // ASSERT_TRUE in a helper only returns from this function, so the calling test goes on after a
    // failed update.
    ASSERT_TRUE(q.exec());
}

struct OverviewFixture : ::testing::Test {
    TempDatabase tmp; // today 16.12.2026
    Date today = Date::fromDmy(16, 12, 2026);
    // Ten days, 01.12–10.12; by the range rule tested below, the period before is 01.11–10.11.
    OverviewPeriod period = OverviewPeriod::range(Date::fromDmy(1, 12, 2026), Date::fromDmy(10, 12, 2026));

    OverviewFigures compute(int bedCount = 4) {
        // Four beds unless a test asks for another count, and an empty ReportProgress.
        return computeOverview(*tmp.db, period, today, bedCount, {});
    }
};

// Adds up the sum of each kRows row whose date lies in first..last and that which accepts. It
// reads kRows, not the database, so it gives the expected value independently of computeOverview.
Decimal sumOf(const char* first, const char* last, const std::function<bool(const Row&)>& which) {
    Decimal s;
    for (const Row& r : kRows)
        if (within(r.date, first, last) && which(r))
            s += Decimal::parse(QString::fromUtf8(r.sum));
    return s;
}

bool isSession(const Row& r) {
    return QString::fromLatin1(r.code) == QStringLiteral("0");
}
// Only the first character is looked at, so any code starting with A counts as a pass.
bool isPass(const Row& r) {
    return r.code[0] == 'A';
}
// Everything that is neither a session (code "0") nor a pass counts as goods, such as codes 17 and
// 19.
bool isGoods(const Row& r) {
    return !isSession(r) && !isPass(r);
}

} // namespace

TEST_F(OverviewFixture, RevenueSplitsMinutesPassesAndGoodsPerDayAgainstThePeriodBefore) {
    addRows(*tmp.db, kRows);
    const OverviewFigures f = compute();

    EXPECT_EQ(f.total.minutes.toText(), sumOf("01.12.2026", "10.12.2026", isSession).toText());
    EXPECT_EQ(f.total.passes.toText(), sumOf("01.12.2026", "10.12.2026", isPass).toText());
    EXPECT_EQ(f.total.goods.toText(), sumOf("01.12.2026", "10.12.2026", isGoods).toText());
    EXPECT_EQ(f.previousTotal.total().toText(),
              sumOf("01.11.2026", "10.11.2026", [](const Row&) { return true; }).toText());
    EXPECT_FALSE(f.monthly);
    ASSERT_EQ(f.revenue.size(), 10u); // the empty days too
    for (std::size_t i = 0; i < f.revenue.size(); ++i) {
        const QByteArray day = f.revenue[i].first.text().toLatin1();
        // Day i of the period is compared with day i of the period before, counted from
        // 01.11.2026, so 10.12 pairs with 10.11.
        const QByteArray before = Date::fromDmy(1, 11, 2026).addDays(static_cast<int>(i)).text().toLatin1();
        const auto all = [](const Row&) {
            return true;
        };
        EXPECT_EQ(f.revenue[i].money.total().toText(), sumOf(day, day, all).toText()) << day.constData();
        EXPECT_EQ(f.revenue[i].previous.toText(), sumOf(before, before, all).toText()) << before.constData();
    }
    EXPECT_TRUE(f.revenue[1].money.total().isZero()); // 02.12: no sales
    // 3251,5 against 2050,25: +58,59…%.
    const auto change = OverviewFigures::changePercent(f.total.total(), f.previousTotal.total());
    ASSERT_TRUE(change);
    EXPECT_EQ(change->toText().left(5), QStringLiteral("58,59"));
}

TEST_F(OverviewFixture, BedUseCountsPassMinutesAndFillsTheJournalsOpeningHours) {
    addRows(*tmp.db, kRows);
    // The journal of the period's last day is open 09:00 to 19:00 (last slot 18:40).
    for (const char* slot : {"09:00", "18:40"})
        Schema::insertRow(*tmp.db, JournalTable::name, {JournalTable::date, JournalTable::time},
                          {QStringLiteral("10.12.2026"), QString::fromLatin1(slot)});
    const OverviewFigures f = compute();

    EXPECT_EQ(f.openingMinutesPerDay, 600);
    ASSERT_EQ(f.beds.size(), 4u);
    for (const OverviewFigures::Bed& b : f.beds) {
        std::int64_t minutes = 0;
        // Minutes are the sold quantity plus the sale's pass minutes. Bed 2 has 20 + 10 on 01.12
        // and 10 + 0 on 03.12, 40 in all; bed 1 has 0 + 15 on 10.12.
        for (const Row& r : kRows)
            if (isSession(r) && r.bed == b.bed && within(r.date, "01.12.2026", "10.12.2026"))
                minutes += QString::fromLatin1(r.quantity).toLongLong() +
                           QString::fromLatin1(r.fromPass).toLongLong();
        EXPECT_EQ(b.minutes, minutes) << "bed " << b.bed;
        EXPECT_EQ(b.money.toText(), sumOf("01.12.2026", "10.12.2026", [&](const Row& r) {
                                        return isSession(r) && r.bed == b.bed;
                                    }).toText());
        EXPECT_EQ(b.previousMoney.toText(), sumOf("01.11.2026", "10.11.2026", [&](const Row& r) {
                                                return isSession(r) && r.bed == b.bed;
                                            }).toText());
        // The share is minutes over the opening minutes of the whole period: bed 2 gets 40 × 100 /
        // 6000 = 0,666… and bed 1 gets 15 × 100 / 6000 = 0,25.
        EXPECT_EQ(b.sharePercent.toText(), (Decimal(minutes) * Decimal(100) / Decimal(600 * 10)).toText());
    }
    EXPECT_EQ(f.beds[0].minutes, 15); // all from the pass bought before the period
    EXPECT_EQ(f.beds[1].minutes, 40);
}

TEST_F(OverviewFixture, BusyHoursCountSessionsByWeekdayAndHourOfTheSale) {
    addRows(*tmp.db, kRows);
    const OverviewFigures f = compute();

    std::array<std::array<int, 24>, 7> expected{};
    int sessions = 0;
    for (const Row& r : kRows) {
        if (!isSession(r) || !within(r.date, "01.12.2026", "10.12.2026"))
            continue;
        // dayOfWeek() minus one gives the index, so Thursday 03.12 lands at 3, as checked below.
        // The hour is the part of the trimmed time before the first colon, which is 20 for "
        // 20:59:59".
        const int weekday = Date::parse(QString::fromLatin1(r.date)).dayOfWeek() - 1;
        ++expected[static_cast<std::size_t>(weekday)][static_cast<std::size_t>(
            QString::fromLatin1(r.time).trimmed().section(':', 0, 0).toInt())];
        ++sessions;
    }
    EXPECT_EQ(f.busy, expected);
    // Three sessions count: 01.12 at 9, 03.12 at 20 and 10.12 at 11, the last one paid only from a
    // pass.
    EXPECT_EQ(f.sessions, sessions);
    EXPECT_EQ(f.busy[3][20], 1); // Thursday 03.12 at 20:59
    EXPECT_EQ(f.busy[3][21], 0);
}

TEST_F(OverviewFixture, LampsReachTheirLimitAtTheLastThirtyDaysRate) {
    addRows(*tmp.db, kRows);
    // The resource is in hours and the worked time in minutes, so 800 hours is 48 000 minutes. Bed
    // 3 is left as the database has it.
    setLamps(*tmp.db, 1, QStringLiteral("800"), QString::number(800 * 60 - 100)); // 100 minutes left
    setLamps(*tmp.db, 2, QStringLiteral("800"), QStringLiteral("600"));
    setLamps(*tmp.db, 4, QStringLiteral("800"), QString::number(800 * 60)); // at its limit
    const OverviewFigures f = compute();

    ASSERT_EQ(f.lamps.size(), 4u);
    // Bed 1 worked 15 + 40 minutes in the last 30 days: 100 minutes last ceil(100 × 30 / 55) = 55 days.
    EXPECT_EQ(f.lamps[0].lastDaysMinutes, 55);
    ASSERT_TRUE(f.lamps[0].limitDay);
    EXPECT_EQ(f.lamps[0].limitDay->text(), today.addDays(55).text());
    EXPECT_FALSE(f.lamps[0].pastLimit);
    // Bed 2: 30 + 10 minutes since 17.11, pass minutes included.
    EXPECT_EQ(f.lamps[1].lastDaysMinutes, 40);
    // 47 400 minutes at 40 a month: about a hundred years, beyond what is forecast.
    EXPECT_FALSE(f.lamps[1].limitDay);
    EXPECT_TRUE(f.lamps[1].beyondForecast);
    // Bed 3: no work in 30 days, so no forecast rather than a division by zero.
    EXPECT_EQ(f.lamps[2].lastDaysMinutes, 0);
    EXPECT_FALSE(f.lamps[2].limitDay);
    EXPECT_FALSE(f.lamps[2].pastLimit);
    // Bed 4 has worked all 48 000 minutes and had no sessions, yet it is past its limit and gets
    // no day.
    EXPECT_TRUE(f.lamps[3].pastLimit);
    EXPECT_FALSE(f.lamps[3].limitDay);
}

// Type 1 costs 15 a minute (1500 for 100), while type 2 costs 1000 for 30, which does not divide
// evenly.
TEST_F(OverviewFixture, PrepaidMinutesAreTheActivePassesValuedAtTheirOwnPrice) {
    for (const auto& [number, name, price, minutes] :
         {std::tuple{1, "100 минут", "1500", "100"}, std::tuple{2, "30 минут", "1000", "30"}})
        Schema::insertRow(
            *tmp.db, PassTables::types,
            {PassTables::typeNumber, PassTables::typeName, PassTables::typePrice, PassTables::typeMinutes},
            {number, QString::fromUtf8(name), QString::fromLatin1(price), QString::fromLatin1(minutes)});
    struct P {
        const char *number, *type, *bought, *left, *lastDay;
    };
    const std::vector<P> passes{
        {"P1", "1", "100", "40", "20.12.2026"}, // expires within 30 days
        {"P2", "1", "100", "33", "01.06.2027"},
        {"P3", "1", "100", "50", "15.12.2026"}, // over yesterday: not owed
        {"P4", "1", "100", "0", "01.06.2027"},  // used up
        {"P5", "9", "100", "10", "05.01.2027"}, // type gone: minutes counted, not valued
        {"P6", "2", "30", "7", "16.12.2026"},   // its last day is today: still owed
    };
    for (const P& p : passes) {
        // addPass takes only the number, minutes left and last day; the type and minutes bought
        // are then written by an UPDATE keyed on the pass number.
        addPass(*tmp.db,
                {QString::fromLatin1(p.number), QString::fromLatin1(p.left), QString::fromLatin1(p.lastDay)});
        QSqlQuery q(tmp.db->connection());
        q.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                      .arg(Schema::quote(PassTables::passes), Schema::quote(PassTables::passType),
                           Schema::quote(PassTables::passMinutes), Schema::quote(PassTables::passNumber)));
        q.addBindValue(QString::fromLatin1(p.type));
        q.addBindValue(QString::fromLatin1(p.bought));
        q.addBindValue(QString::fromLatin1(p.number));
        ASSERT_TRUE(q.exec());
    }
    const OverviewFigures f = compute();

    // P1, P2, P5 and P6 are active: P3 ended the day before today and P4 has no minutes left.
    EXPECT_EQ(f.activePasses, 4);
    EXPECT_EQ(f.prepaidMinutes, 40 + 33 + 10 + 7);
    EXPECT_EQ(f.unpricedPasses, 1);
    // 40 × 15 + 33 × 15 + 7 × 1000 / 30, exactly: not rounded before it is shown.
    EXPECT_EQ(f.prepaidValue.toText(), (Decimal(1095) + Decimal(7000) / Decimal(30)).toText());
    // The expiring passes are the active ones ending within 30 days of 16.12, earliest last day
    // first: P6 today, P1 on 20.12 and P5 on 05.01.2027. P2 ends in June.
    ASSERT_EQ(f.expiring.size(), 3u);
    EXPECT_EQ(f.expiring[0].number, QStringLiteral("P6"));
    EXPECT_EQ(f.expiring[1].number, QStringLiteral("P1"));
    EXPECT_EQ(f.expiring[2].number, QStringLiteral("P5"));
    EXPECT_EQ(f.expiringMinutes, 7 + 40 + 10);
}

TEST_F(OverviewFixture, GoodsRankByMoneyAndFlagStockBelowAWeeksSales) {
    addRows(*tmp.db, kRows);
    addGoods(*tmp.db, QStringLiteral("17"), QStringLiteral("1"));   // sold 2 in 30 days: a week is 0,47
    addGoods(*tmp.db, QStringLiteral("18"), QStringLiteral("0"));   // never sold: not flagged
    addGoods(*tmp.db, QStringLiteral("19"), QStringLiteral("6,9")); // sold 30: a week is 7
    const OverviewFigures f = compute();

    // Goods 18 sold nothing and is left out; 17 ranks first with 701,5 against 600 for 19.
    ASSERT_EQ(f.topGoods.size(), 2u);
    EXPECT_EQ(f.topGoods[0].code, QStringLiteral("17"));
    EXPECT_EQ(f.topGoods[0].money.toText(), QStringLiteral("701,5"));
    EXPECT_EQ(f.topGoods[0].previousMoney.toText(), QStringLiteral("350"));
    EXPECT_EQ(f.topGoods[1].code, QStringLiteral("19"));
    EXPECT_EQ(f.topGoods[1].previousMoney.toText(), QStringLiteral("0"));
    // Only 19 is flagged, because its week of sales, 30 × 7 / 30 = 7, is above its stock of 6,9.
    // Goods 17 has 2 × 7 / 30 ≈ 0,47 against a stock of 1.
    ASSERT_EQ(f.lowStock.size(), 1u);
    EXPECT_EQ(f.lowStock[0].code, QStringLiteral("19"));
    EXPECT_EQ(f.lowStock[0].weekSales.toText(), QStringLiteral("7"));
}

TEST_F(OverviewFixture, ANewDatabaseGivesEmptyFiguresWithoutDividingByZero) {
    // Sixteen beds still give sixteen entries even though no journal rows exist to give opening
    // hours, and every share is zero.
    const OverviewFigures f = compute(16);
    EXPECT_EQ(f.saleLines, 0);
    EXPECT_TRUE(f.total.total().isZero());
    EXPECT_EQ(f.sessions, 0);
    EXPECT_EQ(f.beds.size(), 16u);
    for (const auto& b : f.beds)
        EXPECT_TRUE(b.sharePercent.isZero());
    for (const auto& l : f.lamps)
        EXPECT_FALSE(l.limitDay || l.pastLimit);
    EXPECT_EQ(f.activePasses, 0);
    EXPECT_TRUE(f.topGoods.empty() && f.lowStock.empty());
    // With nothing in the period before, changePercent returns an empty value instead of a
    // percentage.
    EXPECT_FALSE(OverviewFigures::changePercent(f.total.total(), f.previousTotal.total()));
}

TEST(OverviewPeriod, PresetsAndRangesWithThePeriodBefore) {
    struct Case {
        OverviewPeriod period;
        const char *first, *last, *previousFirst, *previousLast;
        bool monthly;
        const char* why;
    };
    const Date today = Date::fromDmy(31, 3, 2026);
    // 01.01–31.03.2026 is 31 + 28 + 31 = 90 days and stays by day, while 02.01–04.04 is 30 + 28 +
    // 31 + 4 = 93 days and goes by month. The 93 days before 02.01 run from 01.10 to 01.01.
    const std::vector<Case> cases{
        {OverviewPeriod::preset(OverviewPeriod::Preset::ThisMonth, today), "01.03.2026", "31.03.2026",
         "01.02.2026", "28.02.2026", false, "this month up to today, against the month before"},
        {OverviewPeriod::preset(OverviewPeriod::Preset::LastMonth, today), "01.02.2026", "28.02.2026",
         "01.01.2026", "31.01.2026", false, "the whole month before"},
        {OverviewPeriod::preset(OverviewPeriod::Preset::ThisYear, today), "01.01.2026", "31.03.2026",
         "01.01.2025", "31.03.2025", false, "90 days: still by day"},
        {OverviewPeriod::preset(OverviewPeriod::Preset::ThisYear, Date::fromDmy(17, 12, 2026)), "01.01.2026",
         "17.12.2026", "01.01.2025", "17.12.2025", true, "this year against last year, by month"},
        {OverviewPeriod::range(Date::fromDmy(5, 3, 2026), Date::fromDmy(5, 3, 2026)), "05.03.2026",
         "05.03.2026", "04.03.2026", "04.03.2026", false, "one day against the day before"},
        {OverviewPeriod::range(Date::fromDmy(1, 1, 2026), Date::fromDmy(3, 4, 2026)), "01.01.2026",
         "03.04.2026", "01.01.2025", "03.04.2025", true,
         "from the first of January: against last year, by month"},
        {OverviewPeriod::range(Date::fromDmy(1, 2, 2026), Date::fromDmy(5, 5, 2026)), "01.02.2026",
         "05.05.2026", "01.10.2025", "05.01.2026", true,
         "from the first of another month: four months earlier"},
        {OverviewPeriod::range(Date::fromDmy(2, 1, 2026), Date::fromDmy(4, 4, 2026)), "02.01.2026",
         "04.04.2026", "01.10.2025", "01.01.2026", true, "93 days from another day: the 93 days before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.period.first().text(), QString::fromLatin1(c.first));
        EXPECT_EQ(c.period.last().text(), QString::fromLatin1(c.last));
        EXPECT_EQ(c.period.previousFirst().text(), QString::fromLatin1(c.previousFirst));
        EXPECT_EQ(c.period.previousLast().text(), QString::fromLatin1(c.previousLast));
        EXPECT_EQ(c.period.monthly(), c.monthly);
    }
    // A range whose last day comes before its first is refused with ReportError.
    EXPECT_THROW(OverviewPeriod::range(Date::fromDmy(2, 3, 2026), Date::fromDmy(1, 3, 2026)), ReportError);
}

TEST(OverviewText, RoundsMoneyOnlyForDisplayAndWordsTheForecasts) {
    // Money: two decimals, rounded half away from zero.
    EXPECT_EQ(OverviewText::money(Decimal(7000) / Decimal(30)), QStringLiteral("233,33"));
    EXPECT_EQ(OverviewText::money(Decimal::parse(QStringLiteral("0,005"))), QStringLiteral("0,01"));
    EXPECT_EQ(OverviewText::money(Decimal::parse(QStringLiteral("-2,345"))), QStringLiteral("-2,35"));
    EXPECT_EQ(OverviewText::money(Decimal(1500)), QStringLiteral("1 500,00"));
    EXPECT_EQ(OverviewText::money(Decimal::parse(QStringLiteral("-7789161,754"))),
              QStringLiteral("-7 789 161,75"));
    EXPECT_EQ(OverviewText::change(Decimal(150), Decimal(100)), QStringLiteral("+50,0 %"));
    // A fall gets the typographic minus sign, and both signs are shown with one decimal.
    EXPECT_EQ(OverviewText::change(Decimal(2), Decimal(3)), QStringLiteral("−33,3 %"));
    // A zero previous value gives its own wording instead of a percentage.
    EXPECT_EQ(OverviewText::change(Decimal(5), Decimal()), QStringLiteral("нет данных за прошлый период"));

    OverviewFigures::Lamp lamp;
    lamp.limitDay = Date::fromDmy(14, 2, 2027);
    EXPECT_EQ(OverviewText::lampForecast(lamp), QStringLiteral("замена около 14.02.2027"));
    lamp.limitDay.reset();
    EXPECT_EQ(OverviewText::lampForecast(lamp), QStringLiteral("нет работы за 30 дней"));
    lamp.beyondForecast = true;
    EXPECT_EQ(OverviewText::lampForecast(lamp), QStringLiteral("замена не раньше чем через 10 лет"));
    // pastLimit decides the wording even with beyondForecast still set.
    lamp.pastLimit = true;
    EXPECT_EQ(OverviewText::lampForecast(lamp), QStringLiteral("ресурс исчерпан"));
}

TEST_F(OverviewFixture, LinesWithTheSameTextsEachCountAndTheDaysLastNameIsShown) {
    // One article sold three times at one price on one day, the last time under a new name, once at
    // another price; two sessions of one price on one bed. Each line counts once.
    const auto goods = [](const char* name, const char* quantity, const char* sum) {
        return TestLine{QStringLiteral("17"),
                        QString::fromUtf8(name),
                        QString::fromLatin1(quantity),
                        QStringLiteral("1"),
                        QStringLiteral("-"),
                        QString::fromLatin1(sum),
                        {}};
    };
    const auto session = [](const char* sum) {
        return TestLine{QStringLiteral("0"),
                        QStringLiteral("Загар в солярии №3"),
                        QStringLiteral("10"),
                        QStringLiteral("1"),
                        QStringLiteral("-"),
                        QString::fromLatin1(sum),
                        {}};
    };
    const char* day = "03.12.2026";
    addSale(*tmp.db, {.number = QStringLiteral("1"),
                      .date = QString::fromLatin1(day),
                      .lines = {goods("Крем", "1", "99,99"), session("150")}});
    addSale(*tmp.db, {.number = QStringLiteral("2"),
                      .date = QString::fromLatin1(day),
                      .lines = {goods("Крем", "1", "99,99"), goods("Крем", "0,5", "50")}});
    addSale(*tmp.db, {.number = QStringLiteral("3"),
                      .date = QString::fromLatin1(day),
                      .lines = {goods("Крем для загара", "1", "99,99"), session("150")}});
    const OverviewFigures f = compute();

    // Two lines per sale make six. Goods come to 3 × 99,99 + 50 = 349,97 over 1 + 1 + 0,5 + 1 =
    // 3,5 units, and the identical lines of sales 1 and 2 are each counted.
    EXPECT_EQ(f.saleLines, 6);
    ASSERT_EQ(f.topGoods.size(), 1u);
    // The renamed line of sale 3 is the day's last, so its name is the one shown.
    EXPECT_EQ(f.topGoods[0].name, QStringLiteral("Крем для загара"));
    EXPECT_EQ(f.topGoods[0].money.toText(), QStringLiteral("349,97"));
    EXPECT_EQ(f.topGoods[0].quantity.toText(), QStringLiteral("3,5"));
    EXPECT_EQ(f.total.goods.toText(), QStringLiteral("349,97"));
    // Bed 3 is index 2: two sessions of 10 minutes at 150 each.
    EXPECT_EQ(f.beds[2].minutes, 20);
    EXPECT_EQ(f.beds[2].money.toText(), QStringLiteral("300"));
    EXPECT_EQ(f.total.minutes.toText(), QStringLiteral("300"));

    // A line whose sum does not read stops the overview, naming its sale, in the period, in the
    // period before (walked on a connection of its own) and in the last days.
    for (const char* bad : {"03.12.2026", "05.11.2026", "15.12.2026"}) {
        // Each bad date gets a fresh database holding only the one faulty sale. 05.11 lies in the
        // period before, and 15.12 lies in the last 30 days but after the period.
        TempDatabase other;
        addSale(*other.db, {.number = QStringLiteral("4"),
                            .date = QString::fromLatin1(bad),
                            .lines = {goods("Крем", "1", "9,9,9")}});
        try {
            computeOverview(*other.db, period, today, 4, {});
            ADD_FAILURE() << "an unreadable sum was added on " << bad;
        } catch (const ReportError& e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(
                QStringLiteral("Продажа №4 от %1: сумма \"9,9,9\"").arg(QString::fromLatin1(bad))))
                << e.what();
        }
    }
}

TEST_F(OverviewFixture, CallingItOffStopsThePeriodAndThePeriodBefore) {
    addRows(*tmp.db, kRows);
    int asked = 0;
    // The second member is asked whether to stop; it answers false three times, then true on the
    // fourth call.
    const ReportProgress progress{{}, [&] {
                                      return ++asked > 3;
                                  }};
    // Ten years and the ten before them: called off after three days, both walks end.
    EXPECT_THROW(
        computeOverview(*tmp.db, OverviewPeriod::range(Date::fromDmy(1, 1, 2017), today), today, 4, progress),
        ReportCancelled);
    // asked stays at 4, so nothing asks again once the first true has been seen, in the period
    // before as well.
    EXPECT_EQ(asked, 4);
}
