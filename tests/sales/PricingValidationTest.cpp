/*
 * Checks that typed settings text is turned into stored text or refused, and that control sums and
 * intervals are rebuilt together. It also checks that a window written by BedPriceSettings is read
 * back the same way by bedMinutePrices. expectStored treats a nullptr expectation as a refusal and
 * quotes the typed text in failure messages, so leading or trailing spaces show.
 */
#include "sales/PricingValidation.h"
#include "beds/BedPriceSettings.h"
#include "core/ValueText.h"
#include "sales/Pricing.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace helvant;
using namespace helvant::PricingValidation;

namespace {

QString txt(const char* text) {
    return QString::fromUtf8(text);
}

// nullptr stands for "refused".
void expectStored(const std::optional<QString>& got, const char* expected, const char* typed) {
    // The quotes around the typed text make stray spaces visible in the failure message.
    if (expected == nullptr) {
        EXPECT_FALSE(got.has_value()) << '"' << typed << '"';
    } else {
        ASSERT_TRUE(got.has_value()) << '"' << typed << '"';
        EXPECT_EQ(*got, txt(expected)) << '"' << typed << '"';
    }
}

} // namespace

TEST(PricingValidation, StoredWindowReadsBackAsTheSameWindow) {
    // What the Settings screen writes must be what the pricing rules read.
    const auto rec = BedPriceSettings::windowRecord({9, 10, 9, 40}, txt("10"), true);
    ASSERT_TRUE(rec.has_value());
    const BedPriceRow row{txt("15"), ValueText::isYes(rec->windowFlag), rec->windowStart, rec->windowEnd,
                          rec->windowPrice};
    EXPECT_FALSE(bedMinutePrices(row, Decimal(0), QTime(9, 10)).windowApplies);
    EXPECT_TRUE(bedMinutePrices(row, Decimal(0), QTime(9, 11)).windowApplies);
    EXPECT_EQ(bedMinutePrices(row, Decimal(0), QTime(9, 11)).windowText, txt("c 9:10 до 9:40"));
}

TEST(PricingValidation, NewControlSumIsDigitsAboveZero) {
    struct Case {
        const char* typed;
        std::optional<std::int64_t> sum;
    };
    // Only plain digits are accepted: leading zeros are allowed, but signs, spaces and commas are
    // not. Zero is refused. 999999999 is the largest sum accepted, and an overlong string is
    // refused rather than overflowing.
    const Case cases[] = {
        {"5000", 5000},           {"007", 7},
        {"0", std::nullopt},      {"", std::nullopt},
        {"-5", std::nullopt},     {"5,5", std::nullopt},
        {"12a", std::nullopt},    {" 5", std::nullopt},
        {"+5", std::nullopt},     {"99999999999999999999", std::nullopt},
        {"999999999", 999999999}, {"1000000000", std::nullopt}, // past any salon's turnover
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkNewControlSum(txt(c.typed)), c.sum) << '"' << c.typed << '"';
}

TEST(PricingValidation, AddingAControlSumRewritesAllSumsWholeAndAscending) {
    // Stored sums may be out of order or fractional. The result is whole and ascending, with
    // "5000,9" becoming 5000, and an unreadable stored sum throws.
    const std::vector<QString> stored{txt("0"), txt("20000"), txt("5000,9")};
    EXPECT_EQ(addControlSum(stored, 10000), (std::vector<std::int64_t>{0, 5000, 10000, 20000}));
    EXPECT_EQ(addControlSum(std::vector<QString>{txt("0")}, 3), (std::vector<std::int64_t>{0, 3}));
    EXPECT_THROW(addControlSum(std::vector<QString>{txt("0"), txt("x")}, 3), NumberFormatError);

    EXPECT_FALSE(canDeleteControlSum(txt("0")));
    EXPECT_TRUE(canDeleteControlSum(txt("5000")));
}

TEST(PricingValidation, IntervalsAreRebuiltFromTheControlSumsWithZeroDiscounts) {
    using Rows = std::vector<IntervalRow>;
    struct Case {
        std::vector<std::int64_t> sums;
        Rows rows;
    };
    // n sums give n − 1 rows, each running from sums[i] to sums[i+1] with discount "0". A lone sum
    // gives one row with an empty upper bound, and no sums give no rows.
    const Case cases[] = {
        {{0, 5000, 20000}, Rows{{"0", "5000", "0"}, {"5000", "20000", "0"}}},
        {{0, 5000, 10000, 20000}, Rows{{"0", "5000", "0"}, {"5000", "10000", "0"}, {"10000", "20000", "0"}}},
        {{0, 5000}, Rows{{"0", "5000", "0"}}},
        {{0}, Rows{{"0", "", "0"}}}, // the table keeps its one row
        {{}, Rows{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rebuildIntervals(c.sums), c.rows) << c.sums.size() << " sums";
}

TEST(PricingValidation, ChangedControlSumsResetEveryCumulativeDiscount) {
    const std::vector<QString> stored{txt("0"), txt("5000")};
    // Adding 20000 to 0 and 5000 gives three sums and two zero-discount intervals, so even 100000
    // spent earns nothing.
    const auto sums = addControlSum(stored, 20000);
    const auto rows = rebuildIntervals(sums);
    std::vector<Decimal> sumValues;
    std::vector<Decimal> discounts;
    for (const auto s : sums)
        sumValues.push_back(Decimal(s));
    for (const auto& r : rows)
        discounts.push_back(Decimal::parse(r.discount));
    EXPECT_TRUE(cumulativeDiscount(Decimal(100000), sumValues, discounts).isZero());
    EXPECT_EQ(discounts.size(), 2u);
}

TEST(PricingValidation, IntervalDiscountIsAboveZeroAndAtMostFifty) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Accepted values lie above 0 and at most 50. A dot or a comma is taken, surrounding spaces
    // are trimmed and trailing zeros are dropped ("7,50" is stored as "7,5"). A plus sign is
    // refused, and "0,000001" is refused while "0,01" is stored.
    const Case cases[] = {
        {"10", "10"},  {"7,50", "7,5"},    {"7.5", "7,5"},        {"0,5", "0,5"},   {"50", "50"},
        {" 5 ", "5"},  {"50,01", nullptr}, {"0", nullptr},        {"-3", nullptr},  {"abc", nullptr},
        {"", nullptr}, {"+5", nullptr},    {"0,000001", nullptr}, {"0,01", "0,01"}, // kopeck-fine percents at
                                                                                    // most
    };
    for (const auto& c : cases)
        expectStored(intervalDiscountText(txt(c.typed)), c.stored, c.typed);
}
