/*
 * Exercises the pure pricing functions: the effective discount from a personal and a cumulative
 * discount, per-minute bed prices with an optional cheap time window, session amounts cut to
 * kopecks, goods and pass prices, and the change owed. Amounts are written with a decimal comma
 * and compared through toText. The fixtures below give the control sums, their interval discounts,
 * and bed rows with or without a window.
 */
#include "sales/Pricing.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace helvant;

namespace {

// Parses comma-decimal text into an exact Decimal, so the cases avoid binary floating point.
Decimal dec(const char* text) {
    return Decimal::parse(QString::fromUtf8(text));
}

QString txt(const char* text) {
    return QString::fromUtf8(text);
}

// Control sums 0, 5000, 20000: interval 0–5000 gives 10 %, 5000–20000 gives 15 %.
const std::vector<Decimal> sums{Decimal(0), Decimal(5000), Decimal(20000)};
// intervals[i] is the discount for spending between sums[i] and sums[i+1], so there is always one
// fewer interval than there are sums.
const std::vector<Decimal> intervals{Decimal(10), Decimal(15)};

// BedPriceRow fields in order: base price, window flag, window start, window end and window price.
// The defaults of 15 for the base and 10 for the window are the numbers most expectations below
// rely on.
BedPriceRow windowBed(const char* start, const char* end, const char* windowPrice = "10",
                      const char* base = "15") {
    return BedPriceRow{txt(base), true, txt(start), txt(end), txt(windowPrice)};
}

// A bed without a window leaves the three window fields empty.
BedPriceRow plainBed(const char* base = "15") {
    return BedPriceRow{txt(base), false, QString(), QString(), QString()};
}

} // namespace

TEST(Pricing, EffectiveDiscountIsTheLargerOfPersonalAndCumulative) {
    struct Case {
        const char* personal;
        const char* spent;
        std::int64_t client;
        const char* expected;
    };
    // Spending exactly on a control sum stays in the interval below, so 5000 gives 10 and 5000,01
    // gives 15. Spending above the last sum keeps the last interval's 15. The result is the larger
    // of personal and cumulative, so 5 and 10 give 10, not 15.
    const Case cases[] = {
        {"5", "1000", 7, "10"},        // cumulative wins
        {"12", "1000", 7, "12"},       // personal wins; the two are never added
        {"", "", 7, "0"},              // nothing set
        {"", "0", 7, "0"},             // nothing spent is not above the control sum 0
        {"", "0,01", 7, "10"},         // anything spent is
        {"", "5000", 7, "10"},         // equal to a control sum: the interval below
        {"", "5000,01", 7, "15"},      //
        {"", "20000", 7, "15"},        // the last sum only closes the last interval
        {"", "100000", 7, "15"},       // above the last sum: the last interval
        {"7,3", "", 7, "7,3"},         //
        {"", "100000", 1, "0"},        // the anonymous client earns nothing by spending
        {"5", "100000", 1, "5"},       // but keeps a personal discount
        {"15,5", "100000", 7, "15,5"}, //
    };
    for (const auto& c : cases) {
        const Decimal d = effectiveDiscount(txt(c.personal), txt(c.spent), c.client, sums, intervals);
        EXPECT_EQ(d.toText(), txt(c.expected)) << c.personal << " / " << c.spent << " / client " << c.client;
    }
}

// A single sum forms no interval, and empty tables give zero. With three sums but one interval
// discount, 6000 falls in the missing second interval and yields zero, while 4000 still finds the
// first interval's 4.
TEST(Pricing, CumulativeDiscountWithoutIntervalsOrWithTablesOutOfStep) {
    const std::vector<Decimal> onlyZero{Decimal(0)};
    const std::vector<Decimal> oneInterval{Decimal(4)};
    EXPECT_TRUE(cumulativeDiscount(Decimal(1000000), onlyZero, oneInterval).isZero());
    EXPECT_TRUE(cumulativeDiscount(Decimal(1000), {}, {}).isZero());
    // The second interval row is missing: no discount rather than a failure.
    EXPECT_TRUE(cumulativeDiscount(Decimal(6000), sums, oneInterval).isZero());
    EXPECT_EQ(cumulativeDiscount(Decimal(4000), sums, oneInterval).toText(), txt("4"));
}

// Empty text counts as nothing set, but text that is not a number throws NumberFormatError instead
// of being read as zero.
TEST(Pricing, UnreadableStoredDiscountIsAnError) {
    EXPECT_THROW(effectiveDiscount(txt("abc"), txt(""), 7, sums, intervals), NumberFormatError);
    EXPECT_THROW(effectiveDiscount(txt(""), txt("много"), 7, sums, intervals), NumberFormatError);
}

TEST(Pricing, WindowAppliesStrictlyBetweenItsStartAndEndMinutes) {
    struct Case {
        const char* start;
        const char* end;
        QTime now;
        bool applies;
    };
    // The window is compared in whole minutes of the day, strictly between start and end. 9:00:59
    // counts as 9:00 and is excluded, and 12:00 is excluded. Hour and minute are compared
    // together: 10:00 lies inside 9:50–11:05 although 0 is below 50, and 10:20 lies outside
    // 9:10–9:40 although 20 is between 10 and 40.
    const Case cases[] = {
        {"9:00", "12:00", QTime(8, 59), false},     {"9:00", "12:00", QTime(9, 0), false},
        {"9:00", "12:00", QTime(9, 0, 59), false}, // seconds do not count
        {"9:00", "12:00", QTime(9, 1), true},       {"9:00", "12:00", QTime(10, 30), true},
        {"9:00", "12:00", QTime(11, 59, 59), true}, {"9:00", "12:00", QTime(12, 0), false},
        {"9:10", "9:40", QTime(9, 10), false},      {"9:10", "9:40", QTime(9, 11), true},
        {"9:10", "9:40", QTime(9, 39), true},       {"9:10", "9:40", QTime(9, 40), false},
        {"9:10", "9:40", QTime(8, 30), false},  // minute inside, hour before
        {"9:10", "9:40", QTime(10, 20), false}, // minute inside, hour after
        {"9:50", "11:05", QTime(10, 0), true},  // minute outside both, hour inside
        {"9:50", "11:05", QTime(11, 4), true},      {"9:50", "11:05", QTime(11, 5), false},
        {"6:00", "23:59", QTime(0, 0), false},      {"13:05", "22:30", QTime(21, 59), true},
    };
    for (const auto& c : cases) {
        // With discount 0, the effective price is the window price 10 when the window applies and
        // the base 15 otherwise. windowPrice is present whenever the bed has a window, even
        // outside it.
        const auto p = bedMinutePrices(windowBed(c.start, c.end), Decimal(0), c.now);
        const auto where = QStringLiteral("%1-%2 at %3").arg(txt(c.start), txt(c.end), c.now.toString());
        EXPECT_EQ(p.windowApplies, c.applies) << where.toStdString();
        EXPECT_EQ(p.effective.toText(), c.applies ? txt("10") : txt("15")) << where.toStdString();
        EXPECT_EQ(p.base.toText(), txt("15"));
        ASSERT_TRUE(p.windowPrice.has_value());
        EXPECT_EQ(p.windowPrice->toText(), txt("10"));
    }
}

TEST(Pricing, WindowTextAndPlainBed) {
    // Inside the window, 10 minutes cost 10 × 10 = 100, which is cheaper than the base 15 × 10 =
    // 150 with no discount.
    const auto withWindow = bedMinutePrices(windowBed("9:00", "12:00"), Decimal(0), QTime(10, 30));
    EXPECT_EQ(withWindow.windowText, txt("c 9:00 до 12:00"));
    EXPECT_EQ(sessionAmount(10, withWindow.effective, withWindow.discounted).charged.toText(), txt("100"));

    const auto plain = bedMinutePrices(plainBed(), Decimal(0), QTime(10, 30));
    EXPECT_FALSE(plain.windowApplies);
    EXPECT_FALSE(plain.windowPrice.has_value());
    EXPECT_TRUE(plain.windowText.isEmpty());
    EXPECT_EQ(plain.effective.toText(), txt("15"));
}

TEST(Pricing, DiscountedMinutePriceIsCutOnlyOnBedsWithAWindow) {
    struct Case {
        bool window;
        const char* base;
        const char* discount;
        const char* discounted;
        std::int64_t minutes;
        const char* charged; // outside the window
    };
    // The discounted minute price is base × (100 − d) / 100. On window beds it is cut down to
    // kopecks (13,875 becomes 13,87, and 15,999 becomes 15,99 even at zero discount); on plain
    // beds it stays exact. The charge is then cut too: 3 × 10,66533 = 31,99599 gives 31,99.
    const Case cases[] = {
        {true, "15", "7,5", "13,87", 4, "55,48"},
        {false, "15", "7,5", "13,875", 4, "55,5"},
        {true, "15", "0", "15", 4, "60"},
        {false, "15", "0", "15", 4, "60"},
        {true, "15", "10", "13,5", 3, "40,5"},
        {false, "15,99", "33,3", "10,66533", 3, "31,99"},
        {true, "15,99", "33,3", "10,66", 3, "31,98"},
        {true, "15,999", "0", "15,99", 1, "15,99"}, // cut even without a discount
        {false, "15,999", "0", "15,999", 1, "15,99"},
    };
    for (const auto& c : cases) {
        const BedPriceRow row = c.window ? windowBed("9:00", "12:00", "10", c.base) : plainBed(c.base);
        // At 13:00 every window here has closed, so the effective price is the base price.
        const auto p = bedMinutePrices(row, dec(c.discount), QTime(13, 0));
        const auto where = QStringLiteral("%1 B=%2 d=%3")
                               .arg(c.window ? QStringLiteral("window") : QStringLiteral("plain"),
                                    txt(c.base), txt(c.discount));
        EXPECT_EQ(p.discounted.toText(), txt(c.discounted)) << where.toStdString();
        EXPECT_EQ(sessionAmount(c.minutes, p.effective, p.discounted).charged.toText(), txt(c.charged))
            << where.toStdString();
    }
}

TEST(Pricing, ClientPaysTheCheaperOfWindowPriceAndDiscountedBase) {
    struct Case {
        const char* windowPrice;
        const char* discount;
        const char* full;
        const char* discounted;
        const char* charged;
    };
    // 4 minutes inside the window on a bed with base price 15.
    const Case cases[] = {
        {"10", "10", "40", "54", "40"}, // window cheaper; the window price itself is never discounted
        {"14", "10", "56", "54", "54"}, // discounted base cheaper
        {"13,5", "10", "54", "54", "54"},
        {"10", "0", "40", "60", "40"},
    };
    for (const auto& c : cases) {
        const auto p =
            bedMinutePrices(windowBed("9:00", "12:00", c.windowPrice), dec(c.discount), QTime(10, 0));
        ASSERT_TRUE(p.windowApplies);
        const auto a = sessionAmount(4, p.effective, p.discounted);
        EXPECT_EQ(a.full.toText(), txt(c.full)) << c.windowPrice << " d=" << c.discount;
        EXPECT_EQ(a.discounted.toText(), txt(c.discounted)) << c.windowPrice << " d=" << c.discount;
        EXPECT_EQ(a.charged.toText(), txt(c.charged)) << c.windowPrice << " d=" << c.discount;
    }
}

TEST(Pricing, SessionAmountIsCutToKopecksExactly) {
    struct Case {
        std::int64_t minutes;
        const char* effective;
        const char* discounted;
        const char* full;
        const char* charged;
    };
    // Minutes times price is multiplied exactly and then cut down to kopecks: 10 × 13,87 = 138,7,
    // 3 × 13,875 = 41,625 gives 41,62, 7 × 0,333 = 2,331 gives 2,33, and zero minutes cost 0.
    const Case cases[] = {
        {10, "15", "13,87", "150", "138,7"}, // binary floating point would charge 138,69
        {3, "13,875", "13,875", "41,62", "41,62"},
        {0, "15", "13,87", "0", "0"},
        {7, "0,333", "0,333", "2,33", "2,33"},
    };
    for (const auto& c : cases) {
        const auto a = sessionAmount(c.minutes, dec(c.effective), dec(c.discounted));
        EXPECT_EQ(a.full.toText(), txt(c.full)) << c.minutes << " × " << c.effective;
        EXPECT_EQ(a.charged.toText(), txt(c.charged)) << c.minutes << " × " << c.discounted;
    }
}

// Refused inputs are an unreadable base, a start without a colon, a minute part that is not
// digits, and an empty window price on a bed whose window flag is set.
TEST(Pricing, UnreadableBedSettingsAreErrors) {
    EXPECT_THROW(bedMinutePrices(plainBed("abc"), Decimal(0), QTime(10, 0)), NumberFormatError);
    EXPECT_THROW(bedMinutePrices(windowBed("900", "12:00"), Decimal(0), QTime(10, 0)), NumberFormatError);
    EXPECT_THROW(bedMinutePrices(windowBed("9:00", "12:0x"), Decimal(0), QTime(10, 0)), NumberFormatError);
    EXPECT_THROW(bedMinutePrices(windowBed("9:00", "12:00", ""), Decimal(0), QTime(10, 0)),
                 NumberFormatError);
}

TEST(Pricing, GoodsPricesAndLineSums) {
    struct Case {
        const char* price;
        bool takesDiscount;
        const char* discount;
        const char* discountedText;
        const char* firstUnit;
        const char* threeUnits;
    };
    // With the flag, the unit price is discounted and cut to kopecks: 99,99 × 0,9 = 89,991 gives
    // 89,99, and 0,99 × 0,5 = 0,495 gives 0,49. Without the flag, the discounted text is "-" and
    // the first-unit sum keeps the stored "150,50". Three units are then 3 × the applying price,
    // as in 3 × 30,83 = 92,49.
    const Case cases[] = {
        {"99,99", true, "10", "89,99", "89,99", "269,97"}, {"99,99", false, "10", "-", "99,99", "299,97"},
        {"150,50", false, "10", "-", "150,50", "451,5"}, // the first unit keeps the stored text
        {"100", true, "0", "100", "100", "300"},           {"33,33", true, "7,5", "30,83", "30,83", "92,49"},
        {"0,99", true, "50", "0,49", "0,49", "1,47"},
    };
    for (const auto& c : cases) {
        const auto u = goodsUnitPrice(txt(c.price), c.takesDiscount, dec(c.discount));
        EXPECT_EQ(u.discountedText(), txt(c.discountedText)) << c.price << " d=" << c.discount;
        EXPECT_EQ(u.price.toText(), dec(c.price).toText());
        EXPECT_EQ(goodsFirstUnitSumText(u), txt(c.firstUnit)) << c.price << " d=" << c.discount;
        EXPECT_EQ(goodsLineSum(Decimal(3), u.applying()).toText(), txt(c.threeUnits))
            << c.price << " d=" << c.discount;
    }
    // A fractional quantity is cut as well: 0,333 × 10 = 3,33.
    EXPECT_EQ(goodsLineSum(dec("0,333"), dec("10")).toText(), txt("3,33"));
    EXPECT_THROW(goodsUnitPrice(txt("цена"), true, Decimal(0)), NumberFormatError);
}

TEST(Pricing, PassPriceFollowsTheTypesDiscountFlag) {
    struct Case {
        std::int64_t price;
        bool takesDiscount;
        const char* discount;
        const char* charged;
        const char* discountedText;
    };
    // With the flag, a pass costs price × (100 − d) / 100 and is left uncut: 1001 × 0,927 =
    // 927,927. A zero discount still shows "-", as does a type without the flag, which sells at
    // full price.
    const Case cases[] = {
        {1500, true, "0", "1500", "-"},
        {1500, true, "7,3", "1390,5", "1390,5"},
        {1001, true, "7,3", "927,927", "927,927"}, // not cut to kopecks
        {1500, false, "7,3", "1500", "-"},         // a type without the flag sells at full price
        {1500, false, "0", "1500", "-"},
    };
    for (const auto& c : cases) {
        const auto p = passSalePrice(c.price, c.takesDiscount, dec(c.discount));
        EXPECT_EQ(p.price.toText(), txt(c.charged)) << c.price << " d=" << c.discount;
        EXPECT_EQ(p.discountedText(), txt(c.discountedText)) << c.price << " d=" << c.discount;
    }
}

TEST(Pricing, ChangeAndWhetherTheSaleMayBePosted) {
    struct Case {
        const char* cash;
        const char* total;
        const char* change;
        bool allows;
    };
    // Change is cash minus total, and posting is allowed only when it is not negative, so being
    // one kopeck short is refused.
    const Case cases[] = {
        {"1000", "862,5", "137,5", true},
        {"138,7", "138,7", "0", true},
        {"100", "138,7", "-38,7", false},
        {"138,69", "138,7", "-0,01", false},
    };
    for (const auto& c : cases) {
        const auto ch = saleChange(dec(c.cash), dec(c.total));
        EXPECT_EQ(ch.text(), txt(c.change)) << c.cash << " - " << c.total;
        EXPECT_EQ(ch.allowsPosting(), c.allows) << c.cash << " - " << c.total;
    }
}
