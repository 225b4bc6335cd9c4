/*
 * Tests the numeric field rules. Each rule from NumberRules reads typed text, with a comma before
 * the decimals, into a reading that holds a Fault and, when the text is taken, a Decimal; accept
 * gives only the optional value, and message gives the field's hint. One test walks a table of
 * typed strings for each rule and another pins three messages. The last writes every accepted
 * extreme, and amounts computed from them, through formatAmount: Decimal::tryParse and the same
 * rule must read the text back as the same number, with no exponent anywhere.
 */
#include "core/NumberRule.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <vector>

using helvant::Decimal;
using helvant::NumberRule;
namespace NumberRules = helvant::NumberRules;

namespace {

// Expected values are written as a user types them, with a comma before the decimals.
Decimal d(const char* text) {
    return Decimal::parse(QString::fromUtf8(text));
}

using Fault = NumberRule::Fault;

// Each row pairs a rule with typed text. The reading's fault must match, and its value must equal
// the accepted literal or be absent. For example, goodsPrice takes "19,999" as 19,99, cutting the
// third decimal without rounding. It takes "0,005" as 0 because the bound above 0 is checked on
// the text as typed, before the cut. Quantity takes "2,500" as 2,5 without counting its trailing
// zeros against the three decimals.
TEST(NumberRule, EachFieldTakesItsRangeAndDecimalsAndRefusesTheRest) {
    const struct {
        const NumberRule& rule;
        const char* typed;
        // nullptr marks a refusal, and the reading must then carry no value at all, not merely a
        // fault.
        const char* accepted; // the value taken, or nullptr
        Fault fault;
    } cases[] = {
        {NumberRules::sessionMinutes(), "0", "0", Fault::None},
        {NumberRules::sessionMinutes(), "59", "59", Fault::None},
        {NumberRules::sessionMinutes(), "60", nullptr, Fault::OutOfRange},
        {NumberRules::sessionMinutes(), "99", nullptr, Fault::OutOfRange}, // beyond the set-time command
        {NumberRules::sessionMinutes(), "", nullptr, Fault::Empty},
        {NumberRules::sessionMinutes(), "5,5", nullptr, Fault::TooManyDecimals},
        {NumberRules::quantity(), "0,001", "0,001", Fault::None},
        {NumberRules::quantity(), "99999", "99999", Fault::None},
        {NumberRules::quantity(), "2,500", "2,5", Fault::None}, // trailing zeros carry nothing
        {NumberRules::quantity(), "0", nullptr, Fault::OutOfRange},
        {NumberRules::quantity(), "99999999999999999999", nullptr, Fault::OutOfRange},
        {NumberRules::quantity(), "0,000001", nullptr, Fault::TooManyDecimals},
        {NumberRules::quantity(), "-5", nullptr, Fault::NotNumber}, // no sign in a quantity
        {NumberRules::quantity(), "+5", nullptr, Fault::NotNumber},
        {NumberRules::quantity(), "1e3", nullptr, Fault::NotNumber},
        {NumberRules::minutePrice(), "0,01", "0,01", Fault::None},
        {NumberRules::minutePrice(), "99999,99", "99999,99", Fault::None},
        {NumberRules::minutePrice(), "100000", nullptr, Fault::OutOfRange},
        {NumberRules::minutePrice(), "0,000001", nullptr, Fault::TooManyDecimals},
        {NumberRules::minutePrice(), "0", nullptr, Fault::OutOfRange},
        {NumberRules::goodsPrice(), "19,999", "19,99", Fault::None}, // cut to kopecks, never rounded
        {NumberRules::goodsPrice(), "0,005", "0", Fault::None},      // above 0 as typed
        {NumberRules::goodsPrice(), "0", nullptr, Fault::OutOfRange},
        {NumberRules::goodsPrice(), "99999,999", "99999,99", Fault::None},
        {NumberRules::goodsPrice(), "100000", nullptr, Fault::OutOfRange},
        {NumberRules::cash(), "0", "0", Fault::None},
        {NumberRules::cash(), "99999999,99", "99999999,99", Fault::None},
        {NumberRules::cash(), "100000000", nullptr, Fault::OutOfRange},
        {NumberRules::cash(), "700,001", nullptr, Fault::TooManyDecimals},
        {NumberRules::personalDiscount(), "80", "80", Fault::None},
        {NumberRules::personalDiscount(), "7,3", "7,3", Fault::None},
        {NumberRules::personalDiscount(), "80,01", nullptr, Fault::OutOfRange},
        {NumberRules::personalDiscount(), "0,000001", nullptr, Fault::TooManyDecimals},
        {NumberRules::intervalDiscount(), "0,01", "0,01", Fault::None},
        {NumberRules::intervalDiscount(), "50", "50", Fault::None},
        {NumberRules::intervalDiscount(), "0", nullptr, Fault::OutOfRange},
        {NumberRules::intervalDiscount(), "0,000001", nullptr, Fault::TooManyDecimals},
        {NumberRules::controlSum(), "999999999", "999999999", Fault::None},
        {NumberRules::controlSum(), "1000000000", nullptr, Fault::OutOfRange},
        {NumberRules::controlSum(), "abc", nullptr, Fault::NotNumber},
    };
    for (const auto& c : cases) {
        const auto reading = c.rule.read(QString::fromUtf8(c.typed));
        EXPECT_EQ(reading.fault, c.fault) << c.typed;
        // Comparing the optional with a Decimal fails when the optional is empty, so an accepted
        // row also proves that a value was produced.
        if (c.accepted == nullptr)
            EXPECT_FALSE(reading.value.has_value()) << c.typed;
        else
            EXPECT_EQ(reading.value, d(c.accepted)) << c.typed;
    }
}

// The goods price text states a strict lower bound, matching the table above, where "0" is refused
// but "0,005" passes; the quantity text names both bounds and the decimal limit.
TEST(NumberRule, TheMessageSaysWhatTheFieldTakes) {
    EXPECT_EQ(NumberRules::sessionMinutes().message(), QStringLiteral("Введите целое число от 0 до 59"));
    EXPECT_EQ(NumberRules::quantity().message(),
              QStringLiteral("Введите число от 0,001 до 99999, не больше 3 знаков после запятой"));
    EXPECT_EQ(NumberRules::goodsPrice().message(),
              QStringLiteral("Введите число больше 0 и не больше 99999,99"));
}

// Whatever a field accepts is written in the general form and must read back as the same
// number, from the database and again in the field that shows it for editing; so must the
// amounts computed from the extremes.
TEST(NumberRule, EveryAcceptedValueAndItsAmountsRoundTripInPlainDigits) {
    // For each rule, its smallest and largest values and, for some, a value next to a bound; each
    // must be accepted before its round trip is checked.
    const struct {
        const NumberRule& rule;
        std::vector<const char*> extremes;
    } fields[] = {
        {NumberRules::sessionMinutes(), {"0", "1", "59"}},
        {NumberRules::quantity(), {"0,001", "99998,999", "99999"}},
        {NumberRules::minutePrice(), {"0,01", "99999,99"}},
        {NumberRules::goodsPrice(), {"0,01", "99999,99"}},
        {NumberRules::newArticlePrice(), {"0", "99999,99"}},
        {NumberRules::cash(), {"0", "0,01", "99999999,99"}},
        {NumberRules::personalDiscount(), {"0,01", "79,99", "80"}},
        {NumberRules::intervalDiscount(), {"0,01", "50"}},
        {NumberRules::passMinutes(), {"0", "99999"}},
        {NumberRules::passPrice(), {"0", "9999999"}},
        {NumberRules::controlSum(), {"1", "999999999"}},
    };
    std::vector<Decimal> written;
    for (const auto& f : fields)
        for (const char* typed : f.extremes) {
            const auto value = f.rule.accept(QString::fromUtf8(typed));
            ASSERT_TRUE(value.has_value()) << typed;
            // formatAmount gives the stored text. It must parse back equal and be accepted again
            // by the same rule, so a stored value never turns into one its own editing field
            // refuses.
            const QString stored = helvant::formatAmount(*value);
            EXPECT_EQ(Decimal::tryParse(stored), value) << typed;
            EXPECT_EQ(f.rule.accept(stored), value) << typed;
            written.push_back(*value);
        }
    const Decimal maxQuantity = d("99999");
    const Decimal maxPrice = d("99999,99");
    // These amounts go past every rule's limits in size or decimals. For example, 99999 × 99999,99
    // is 9999899000,01, ten digits before the comma, and 0,001 × 0,01 × 20 / 100 is 0,000002, six
    // decimals, small enough to test that the plain form keeps all its digits.
    const Decimal amounts[] = {
        (maxQuantity * maxPrice).truncateToKopecks(),          // a goods line
        (d("99998,999") * maxPrice).truncateToKopecks(),       // a measured one
        (Decimal(59) * maxPrice).truncateToKopecks(),          // a session
        (d("0,001") * d("0,01") * Decimal(20) / Decimal(100)), // the least discounted line
        maxPrice * (Decimal(100) - d("79,99")) / Decimal(100), // a discounted minute
        NumberRules::stockLimit() + d("0,001"),                // a stock just past its limit
        -NumberRules::stockLimit(),                            // and written off below 0
    };
    for (const Decimal& a : amounts) {
        const QString stored = helvant::formatAmount(a);
        EXPECT_EQ(Decimal::tryParse(stored), a) << stored.toStdString();
        written.push_back(a);
    }
    // A return's payout is shown to 15 digits, and that text is the figure stored.
    const QString payout = helvant::formatAmount(d("0,001") * d("99999,99") / d("99998,999"));
    // The quotient does not end, yet parsing the formatted text and writing it again with toText
    // gives the same text, so the figure shown and the figure stored are one.
    EXPECT_EQ(Decimal::parse(payout).toText(), payout);
    written.push_back(Decimal::parse(payout));
    // Plain digits only: a letter E in either case would mean an exponent form.
    for (const Decimal& w : written)
        EXPECT_FALSE(helvant::formatAmount(w).contains(QLatin1Char('E'), Qt::CaseInsensitive));
}

} // namespace
