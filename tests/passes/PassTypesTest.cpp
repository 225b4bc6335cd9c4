/*
 * Covers managing pass types: adding a type with number assignment and value normalisation, and
 * the rules that enable the Add button. It also covers the two flags that can be flipped: issue
 * suspended or resumed, and discount allowed. Each flag changes the button wording and is mirrored
 * into the goods catalogue table "Копия Список товаров", where a type in use appears with a code
 * such as A1. The fixture keeps one Table over the types table. The add and toggle calls act on
 * that Table and leave it positioned, so later calls in a test work on the row it stands on.
 */
#include "passes/PassTypes.h"
#include "passes/PassCatalogue.h"
#include "passes/PassTables.h"

#include "core/DataError.h"
#include "core/Table.h"
#include "core/ValueText.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace helvant;
using namespace helvant::PassTables;

namespace {

// A type that passes every Add rule: 100 minutes, 1500, 3 months, beds 1 and 3. Cases change one
// field from here.
PassTypes::NewPassType hundredMinutes(const char* name = "Сто минут") {
    PassTypes::NewPassType t;
    t.name = QString::fromUtf8(name);
    t.minutes = QStringLiteral("100");
    t.price = QStringLiteral("1500");
    t.months = 3;
    t.beds = {1, 3};
    return t;
}

class PassTypesTest : public ::testing::Test {
protected:
    Database& db() { return *tmp.db; }

    QStringList column(const QString& table, const QString& field) {
        Table t(db(), table);
        QStringList values;
        for (t.first(); !t.eof(); t.next())
            values << t.field(field);
        return values;
    }
    QStringList catalogueCodes() {
        return column(QStringLiteral("Копия Список товаров"), QStringLiteral("Код"));
    }

    TempDatabase tmp;
    Table types{db(), PassTables::types};
};

// Beds are stored sorted as "1,2,10", and minutes and price in plain number form without blanks or
// leading zeros. A new type starts with 0 issued and in use, with type 1 getting the catalogue
// code A1.
TEST_F(PassTypesTest, NewTypeIsStoredInUseWithNothingIssued) {
    auto t = hundredMinutes();
    t.beds = {10, 2, 1};
    t.minutes = QStringLiteral(" 100"); // stored in the number form, as every reader expects it
    t.price = QStringLiteral("01500");
    EXPECT_EQ(PassTypes::addPassType(db(), types, t), QStringLiteral("1"));

    ASSERT_EQ(types.recordCount(), 1);
    EXPECT_EQ(types.field(typeNumber), QStringLiteral("1")); // the list stands on the new type
    EXPECT_EQ(types.field(typeName), QStringLiteral("Сто минут"));
    EXPECT_EQ(types.field(typeMinutes), QStringLiteral("100"));
    EXPECT_EQ(types.field(typePrice), QStringLiteral("1500"));
    EXPECT_EQ(types.field(typeBeds), QStringLiteral("1,2,10"));
    EXPECT_EQ(types.field(typeMonths), QStringLiteral("3"));
    EXPECT_EQ(types.field(typeIssued), QStringLiteral("0"));
    EXPECT_EQ(types.field(typeInUse), QStringLiteral("Да"));
    EXPECT_EQ(types.field(typeDiscount), QString()); // not set when added
    EXPECT_EQ(catalogueCodes(), QStringList{QStringLiteral("A1")});
}

// Unlimited overrides the months given: 5 becomes 60.
TEST_F(PassTypesTest, UnlimitedTypeIsStoredWithSixtyMonths) {
    auto t = hundredMinutes();
    t.months = 5;
    t.unlimited = true;
    PassTypes::addPassType(db(), types, t);
    EXPECT_EQ(types.field(typeMonths), QStringLiteral("60"));
}

// The next number counts hidden rows too: with type 2 suspended and hidden, the new type is still
// 4. The filter stays on, so three rows are visible with the current one on the new type.
TEST_F(PassTypesTest, NumbersCountEveryRowAlsoWhileSuspendedTypesAreHidden) {
    for (const char* name : {"Первый", "Второй", "Третий"})
        PassTypes::addPassType(db(), types, hundredMinutes(name));
    types.locate(typeNumber, QStringLiteral("2"));
    PassTypes::toggleIssue(db(), types);
    PassTypes::showUnusedTypes(types, false);
    ASSERT_EQ(types.recordCount(), 2);

    EXPECT_EQ(PassTypes::addPassType(db(), types, hundredMinutes("Четвёртый")), QStringLiteral("4"));
    EXPECT_EQ(types.recordCount(), 3); // the hidden one stays hidden
    EXPECT_EQ(types.field(typeName), QStringLiteral("Четвёртый"));

    PassTypes::showUnusedTypes(types, true);
    EXPECT_EQ(types.recordCount(), 4);
    EXPECT_EQ(column(PassTables::types, typeNumber), (QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                                  QStringLiteral("3"), QStringLiteral("4")}));
}

// A single row with an empty name and no number is filled in rather than left beside the new one,
// so only one row exists afterwards.
TEST_F(PassTypesTest, LoneRowWithoutNumberIsReusedAsTypeOne) {
    db().exec(QStringLiteral("INSERT INTO \"Типы абонементов\" (\"Название абонемента\") VALUES ('')"));
    types.refresh();
    EXPECT_EQ(PassTypes::addPassType(db(), types, hundredMinutes()), QStringLiteral("1"));
    EXPECT_EQ(column(PassTables::types, typeName), QStringList{QStringLiteral("Сто минут")});
}

// With types 1 and 3 present, the new type skips the taken 3 and gets 4.
TEST_F(PassTypesTest, NumberHeldByOlderDataIsNotGivenTwice) {
    // Types numbered by hand elsewhere: rows + 1 would be 3, which is taken.
    for (const char* n : {"1", "3"})
        db().exec(QStringLiteral("INSERT INTO \"Типы абонементов\" (\"№_Типа\") VALUES (?)"),
                  {QString::fromLatin1(n)});
    types.refresh();
    EXPECT_EQ(PassTypes::addPassType(db(), types, hundredMinutes()), QStringLiteral("4"));
}

TEST_F(PassTypesTest, AddButtonRules) {
    struct Case {
        const char* why;
        void (*change)(PassTypes::NewPassType&);
        bool allowed;
    };
    // Minutes must be a whole number up to 99999, and price a whole number up to 9999999, with no
    // sign. Zero is allowed and surrounding blanks are accepted. Months must lie from 1 to 60
    // unless the type is unlimited, and a bed above 16 or an empty bed list is refused.
    const Case cases[] = {
        {"complete", [](PassTypes::NewPassType&) {}, true},
        {"no name", [](PassTypes::NewPassType& t) { t.name.clear(); }, false},
        {"no minutes", [](PassTypes::NewPassType& t) { t.minutes.clear(); }, false},
        {"no price", [](PassTypes::NewPassType& t) { t.price.clear(); }, false},
        {"no bed", [](PassTypes::NewPassType& t) { t.beds.clear(); }, false},
        {"zero minutes and price",
         [](PassTypes::NewPassType& t) { t.minutes = t.price = QStringLiteral("0"); }, true},
        {"minutes not whole", [](PassTypes::NewPassType& t) { t.minutes = QStringLiteral("1,5"); }, false},
        {"negative price", [](PassTypes::NewPassType& t) { t.price = QStringLiteral("-1"); }, false},
        {"signed price", [](PassTypes::NewPassType& t) { t.price = QStringLiteral("+1500"); }, false},
        {"price past its bound", [](PassTypes::NewPassType& t) { t.price = QStringLiteral("10000000"); },
         false},
        {"minutes past their bound", [](PassTypes::NewPassType& t) { t.minutes = QStringLiteral("100000"); },
         false},
        {"largest minutes and price",
         [](PassTypes::NewPassType& t) {
             t.minutes = QStringLiteral("99999");
             t.price = QStringLiteral("9999999");
         },
         true},
        {"blanks around", [](PassTypes::NewPassType& t) { t.minutes = QStringLiteral(" 100 "); }, true},
        {"months 0", [](PassTypes::NewPassType& t) { t.months = 0; }, false},
        {"months 61", [](PassTypes::NewPassType& t) { t.months = 61; }, false},
        {"months 0 but unlimited",
         [](PassTypes::NewPassType& t) {
             t.months = 0;
             t.unlimited = true;
         },
         true},
        {"bed 17", [](PassTypes::NewPassType& t) { t.beds = {17}; }, false},
    };
    for (const Case& c : cases) {
        auto t = hundredMinutes();
        c.change(t);
        EXPECT_EQ(PassTypes::canAdd(t), c.allowed) << c.why;
    }
    // `addPassType` applies the same rules and throws before writing, so no row appears.
    auto refused = hundredMinutes();
    refused.beds.clear();
    EXPECT_THROW(PassTypes::addPassType(db(), types, refused), DataError);
    EXPECT_EQ(types.recordCount(), 0);
}

// Suspending keeps the row but removes its code from the catalogue. Resuming puts it back, so the
// catalogue reads A1, A2 again.
TEST_F(PassTypesTest, SuspendingWithdrawsTheTypeFromSaleAndKeepsItsRow) {
    PassTypes::addPassType(db(), types, hundredMinutes("Первый"));
    PassTypes::addPassType(db(), types, hundredMinutes("Второй"));
    types.locate(typeNumber, QStringLiteral("1"));
    EXPECT_EQ(PassTypes::issueButtonText(types), QStringLiteral("Приостановить выдачу аб. данного типа"));

    PassTypes::toggleIssue(db(), types);
    EXPECT_EQ(types.field(typeInUse), QStringLiteral("Нет"));
    EXPECT_EQ(PassTypes::issueButtonText(types), QStringLiteral("Возобновить выдачу аб. данного типа"));
    EXPECT_EQ(types.recordCount(), 2);
    EXPECT_EQ(catalogueCodes(), QStringList{QStringLiteral("A2")});

    PassTypes::toggleIssue(db(), types);
    EXPECT_EQ(types.field(typeInUse), QStringLiteral("Да"));
    EXPECT_EQ(catalogueCodes(), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
}

// An empty flag counts as not in use: the button offers to resume, and toggling sets "Да" and adds
// the catalogue entry.
TEST_F(PassTypesTest, ResumeButtonResumesATypeWithoutAFlag) {
    // Older data may leave the flag empty: the button offers to resume, so it resumes.
    db().exec(
        QStringLiteral("INSERT INTO \"Типы абонементов\" (\"№_Типа\", \"Используется\") VALUES ('1', '')"));
    types.refresh();
    types.first();
    EXPECT_EQ(PassTypes::issueButtonText(types), PassTypes::resumeIssueText);
    PassTypes::toggleIssue(db(), types);
    EXPECT_EQ(types.field(typeInUse), QStringLiteral("Да"));
    EXPECT_EQ(catalogueCodes(), QStringList{QStringLiteral("A1")});
}

// An empty discount flag becomes "Да", then "Нет", and the catalogue's "Со_скидкой" column follows
// each change.
TEST_F(PassTypesTest, DiscountFlagFlipsAndReachesTheCatalogue) {
    PassTypes::addPassType(db(), types, hundredMinutes());
    EXPECT_EQ(PassTypes::discountButtonText(types), QStringLiteral("Предоставлять скидку на аб."));

    PassTypes::togglePassDiscount(db(), types); // empty becomes "Да"
    EXPECT_EQ(types.field(typeDiscount), QStringLiteral("Да"));
    EXPECT_EQ(PassTypes::discountButtonText(types), QStringLiteral("Не предоставлять скидку на аб."));
    EXPECT_EQ(column(QStringLiteral("Копия Список товаров"), QStringLiteral("Со_скидкой")),
              QStringList{QStringLiteral("Да")});

    PassTypes::togglePassDiscount(db(), types);
    EXPECT_EQ(types.field(typeDiscount), QStringLiteral("Нет"));
    EXPECT_EQ(column(QStringLiteral("Копия Список товаров"), QStringLiteral("Со_скидкой")),
              QStringList{QStringLiteral("Нет")});
}

TEST_F(PassTypesTest, UnusedTypesFilterOnAndOff) {
    PassTypes::addPassType(db(), types, hundredMinutes("Первый"));
    PassTypes::addPassType(db(), types, hundredMinutes("Второй"));
    // After the second add, the table stands on "Второй", so that is the type suspended.
    PassTypes::toggleIssue(db(), types); // "Второй" suspended
    PassTypes::showUnusedTypes(types, false);
    EXPECT_EQ(types.recordCount(), 1);
    types.first();
    EXPECT_EQ(types.field(typeName), QStringLiteral("Первый"));
    PassTypes::showUnusedTypes(types, true);
    EXPECT_EQ(types.recordCount(), 2);
}

} // namespace
