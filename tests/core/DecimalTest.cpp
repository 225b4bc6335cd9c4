#include "core/Decimal.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using helvant::Decimal;

namespace {

Decimal d(const char* text) {
    return Decimal::parse(QString::fromUtf8(text));
}

} // namespace

TEST(Decimal, ParsesCommaAndPointAndRefusesNonNumbers) {
    struct Case {
        const char* text;
        const char* expected; // general form, or nullptr when refused
    };
    const Case cases[] = {
        {"150", "150"},
        {"138,7", "138,7"},
        {"138.70", "138,7"},
        {" 7,3 ", "7,3"},
        {"-5", "-5"},
        {"+2,50", "2,5"},
        {",5", "0,5"},
        {"5,", "5"},
        {"0,000", "0"},
        {"abc", nullptr},
        {"", nullptr},
        {"1,2,3", nullptr},
        {"12 3", nullptr},
        {"-", nullptr},
        {"7,3%", nullptr},
        {"１２", nullptr}, // full-width digits are not ours
        // Older versions stored very large and very small numbers with an exponent: read as the
        // number they are, so the record can be changed and written back plainly.
        {"1E+20", "100000000000000000000"},
        {"1E-6", "0,000001"},
        {"-1,5e3", "-1500"},
        {"1e3", "1000"},
        {"1E", nullptr},
        {"E5", nullptr},
        {"1E+", nullptr},
        {"1E2,5", nullptr},
        {"1E+1234567", nullptr}, // no exponent we ever wrote
    };
    for (const auto& c : cases) {
        const auto parsed = Decimal::tryParse(QString::fromUtf8(c.text));
        if (c.expected == nullptr) {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        } else {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed->toText(), QString::fromUtf8(c.expected)) << c.text;
        }
    }
    EXPECT_THROW(Decimal::parse(QStringLiteral("abc")), helvant::NumberFormatError);
    EXPECT_TRUE(Decimal::parseOrZero(QString()).isZero());
    // A minute price of 1E+10000 left by an older version reads, and writes back as plain digits.
    const QString huge = Decimal::parse(QStringLiteral("1E+10000")).toText();
    EXPECT_EQ(huge, QStringLiteral("1") + QString(10000, QLatin1Char('0')));
}

TEST(Decimal, TypedNumbersTakeNeitherSignNorExponent) {
    for (const char* refused : {"-5", "+5", "1e3", "1E+20", "1E-6", "", "abc"})
        EXPECT_FALSE(Decimal::tryParseTyped(QString::fromUtf8(refused))) << refused;
    EXPECT_EQ(Decimal::tryParseTyped(QStringLiteral(" 7,3 ")), d("7,3"));
}

TEST(Decimal, GeneralTextForm) {
    struct Case {
        Decimal value;
        const char* expected;
    };
    const Case cases[] = {
        {Decimal(150), "150"},
        {d("138,7"), "138,7"},
        {d("13,875"), "13,875"},
        {Decimal(100) / Decimal(3), "33,3333333333333"},
        {Decimal(200) / Decimal(3), "66,6666666666667"},
        {Decimal(0), "0"},
        {d("-0,5"), "-0,5"},
        {d("1000000"), "1000000"},
        {d("0,0001"), "0,0001"},
        {d("123456789012,34"), "123456789012,34"},
        {Decimal(1500) * (Decimal(100) - d("7,3")) / Decimal(100), "1390,5"},
        // Far outside the amounts: still plain digits, never an exponent the reader refuses.
        {d("99999999999999999999"), "100000000000000000000"},
        {d("0,000001"), "0,000001"},
        {d("-0,00000000000000000012345"), "-0,00000000000000000012345"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toText(), QString::fromUtf8(c.expected)) << c.expected;
        const auto back = Decimal::tryParse(c.value.toText());
        ASSERT_TRUE(back.has_value()) << c.expected;
        EXPECT_EQ(back->toText(), c.value.toText());
    }
}

TEST(Decimal, TruncatesToKopecksWithoutRounding) {
    struct Case {
        Decimal value;
        const char* expected;
    };
    const Case cases[] = {
        {d("138,759"), "138,75"},
        {Decimal(10) * d("13,87"), "138,7"}, // binary floating point would give 138,69
        {Decimal(4) * d("13,875"), "55,5"},
        {d("0,009"), "0"},
        {d("99,99") * Decimal(90) / Decimal(100), "89,99"},
        {d("-1,001"), "-1,01"}, // floor, not towards zero
        {Decimal(7), "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helvant::truncateToKopecks(c.value).toText(), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(Decimal, ComparesAndConverts) {
    EXPECT_LT(d("5000"), d("5000,01"));
    EXPECT_EQ(d("80"), d("80,000"));
    EXPECT_GT(d("80,01"), Decimal(80));
    EXPECT_EQ(d("12,9").toInteger(), 12);
    EXPECT_EQ(d("-12,9").toInteger(), -12);
    EXPECT_TRUE(d("12,0").isInteger());
    EXPECT_FALSE(d("12,5").isInteger());
    EXPECT_THROW(Decimal(1) / Decimal(0), std::domain_error);
}

// The database compares stored numbers through compareTexts: it must agree with the parsed values.
TEST(Decimal, ComparesTextsAsTheirNumbers) {
    const char* texts[] = {"0",  "0,0",  "-0",  "+0,00", "2,5", "2.50",   "10", "9,999", "-1",    "-10",
                           "-2", "0,25", "0,3", "007",   " 7 ", "100,01", "99", ",5",    "1E+20", "1E-6"};
    for (const char* a : texts)
        for (const char* b : texts) {
            const Decimal x = d(a);
            const Decimal y = d(b);
            const int expected = x < y ? -1 : x > y ? 1 : 0;
            EXPECT_EQ(Decimal::compareTexts(a, b), expected) << a << " vs " << b;
        }
    for (const char* notNumber : {"", " ", "-", "1,2,3", "abc", "1e", "12 5", ","})
        EXPECT_EQ(Decimal::compareTexts(notNumber, "0"), std::nullopt) << '"' << notNumber << '"';
}
