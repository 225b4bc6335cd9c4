#include "core/DecimalSum.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using helvant::Decimal;
using helvant::DecimalSum;

// Every text the sum takes must add exactly what Decimal reads from it, on the fast path and off it.
TEST(DecimalSum, AddsWhatDecimalReadsAndRefusesWhatItRefuses) {
    const char* texts[] = {
        "150",
        "138,7",
        "138.70",
        " 7,3 ",
        "-5",
        "+2,50",
        ",5",
        "5,",
        "0,000",
        "-0",
        "0,000001",
        "0,0000001",
        "-12,345678",
        "999999999999,999999",
        "1000000000000",
        "1E+20",
        "1E-6",
        "-1,5e3",
        "\t4,25\n",
        "007,10",
    };
    DecimalSum sum;
    Decimal expected;
    for (const char* text : texts) {
        const QString t = QString::fromUtf8(text);
        const auto value = Decimal::tryParse(t);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_TRUE(sum.add(t)) << text;
        expected += *value;
        EXPECT_EQ(sum.value(), expected) << "after " << text;
    }
    for (const char* text : {"", " ", "abc", "1,2,3", "12 3", "-", "7,3%", "1E", "１２"}) {
        EXPECT_FALSE(sum.add(QString::fromUtf8(text))) << text;
        EXPECT_EQ(sum.value(), expected) << "after refusing " << text;
    }
}

TEST(DecimalSum, LongRunsOfLargeAmountsStayExact) {
    // Each amount is near the fast path's largest, so the running millionths pass their limit
    // again and again and must move into the exact part without loss.
    const QString big = QStringLiteral("999999999999,999999");
    const QString negative = QStringLiteral("-999999999999,999998");
    DecimalSum sum, other;
    Decimal expected, otherExpected;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(sum.add(big));
        expected += Decimal::parse(big);
        ASSERT_TRUE(other.add(negative));
        otherExpected += Decimal::parse(negative);
    }
    EXPECT_EQ(sum.value(), expected);
    sum += other;
    EXPECT_EQ(sum.value(), expected + otherExpected);
    EXPECT_EQ(sum.value().toText(), QStringLiteral("0,00002"));
    sum.add(Decimal::parse(QStringLiteral("0,00098")));
    EXPECT_EQ(sum.value().toText(), QStringLiteral("0,001"));
}
