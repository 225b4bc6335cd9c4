/*
 * Checks that DiscountTables keeps the control-sum list and the interval table in step in a
 * temporary database, and that the effective discount it reads from them follows the pricing
 * rules. The local rows helper flattens a table into one string per row, so each check compares a
 * whole table at once.
 */
#include "sales/DiscountTables.h"

#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace helvant;

namespace {

// Walks the table with a Table cursor from first to eof and joins the chosen fields with '-', so
// an interval row from 0 to 5000 with discount 0 reads "0-5000-0"; rows come in the cursor's
// order.
QStringList rows(Database& db, const QString& table, const QStringList& fields) {
    QStringList out;
    Table t(db, table);
    for (t.first(); !t.eof(); t.next()) {
        QStringList values;
        for (const QString& f : fields)
            values << t.field(f);
        out << values.join(QLatin1Char('-'));
    }
    return out;
}

} // namespace

TEST(DiscountTables, ControlSumsAndIntervalsStayInStep) {
    TempDatabase tmp;
    Database& db = *tmp.db;
    // Adding 20000 before 5000 still reads back ascending with 0 first, and the intervals are
    // rebuilt between neighbouring sums.
    DiscountTables::addControlSum(db, 20000);
    DiscountTables::addControlSum(db, 5000);
    EXPECT_EQ(rows(db, QStringLiteral("СписокКонтрСумм"), {QStringLiteral("сумма")}),
              (QStringList{QStringLiteral("0"), QStringLiteral("5000"), QStringLiteral("20000")}));
    const QStringList intervalFields{QStringLiteral("от"), QStringLiteral("до"), QStringLiteral("скидка")};
    EXPECT_EQ(rows(db, QStringLiteral("СписокИнтервалов"), intervalFields),
              (QStringList{QStringLiteral("0-5000-0"), QStringLiteral("5000-20000-0")}));

    // Intervals are indexed from zero: 0 is 0–5000 and 1 is 5000–20000. Index 2 does not exist and
    // is refused, and "50,01" is above the limit of 50 and is refused.
    EXPECT_TRUE(DiscountTables::setIntervalDiscount(db, 0, QStringLiteral("3")));
    EXPECT_TRUE(DiscountTables::setIntervalDiscount(db, 1, QStringLiteral("7,5")));
    EXPECT_FALSE(DiscountTables::setIntervalDiscount(db, 1, QStringLiteral("50,01")));
    EXPECT_FALSE(DiscountTables::setIntervalDiscount(db, 2, QStringLiteral("5")));

    struct Case {
        const char* spent;
        std::int64_t client;
        const char* personal;
        const char* expected;
    };
    // 5000 equals a control sum and takes the lower interval (3), while 5000,01 takes 7,5. Client
    // 1 earns nothing from spending. A personal 12 beats 7,5, but a personal 5 loses to it.
    const Case cases[] = {{"5000", 2, "", "3"},   {"5000,01", 2, "", "7,5"}, {"100000", 2, "", "7,5"},
                          {"100000", 1, "", "0"}, {"100000", 2, "12", "12"}, {"6000", 2, "5", "7,5"},
                          {"0", 2, "", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(DiscountTables::effectiveDiscountOf(db, QString::fromUtf8(c.personal),
                                                      QString::fromUtf8(c.spent), c.client)
                      .toText(),
                  QString::fromUtf8(c.expected))
            << c.spent << " client " << c.client;

    // Any change of the sums resets every interval discount.
    EXPECT_FALSE(DiscountTables::deleteControlSum(db, QStringLiteral("0")));
    // Deleting 5000 merges its two intervals into 0–20000 with discount 0. The sum "0" and the
    // unknown "777" are refused.
    EXPECT_TRUE(DiscountTables::deleteControlSum(db, QStringLiteral("5000")));
    EXPECT_EQ(rows(db, QStringLiteral("СписокИнтервалов"), intervalFields),
              QStringList{QStringLiteral("0-20000-0")});
    EXPECT_FALSE(DiscountTables::deleteControlSum(db, QStringLiteral("777")));
}
