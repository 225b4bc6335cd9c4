/*
 * Covers selling and using passes. It checks the date arithmetic for a pass's last day and the
 * wording of its validity, then number checks and staging a sale into the "ПродажаАб" table. The
 * filter that lists one client's passes and the column-width split of that list are covered too.
 * `PassIssueTest` runs on a temporary database whose clock is fixed at 30.11.2015 9:05:07.
 * `addPass` writes rows straight into the passes table. `PassDeductionTest` extends it with one
 * client holding pass 555 with 10 minutes left, for `PassDeduction::deductPass`.
 */
#include "passes/PassIssue.h"
#include "passes/ClientPasses.h"
#include "passes/PassDeduction.h"
#include "passes/PassTables.h"

#include "core/DataError.h"
#include "core/Date.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace helvant;
using namespace helvant::PassTables;

namespace {

TEST(PassValidUntil, AddsCalendarMonthsWithTheEndOfMonthRule) {
    struct Case {
        const char* sold;
        int months;
        const char* until;
        const char* why;
    };
    // When the target month is shorter, the day is cut to its last day: 30.11.2015 plus 3 months
    // lands in February 2016, which has 29 days, so 29.02.2016. A sale on the last day of its
    // month gives the last day of the target month: 30.04.2015 plus 1 month is 31.05.2015. 60
    // months is the stored length of an unlimited type.
    const Case cases[] = {
        {"30.11.2015", 3, "29.02.2016", "cut to a leap February"},
        {"15.08.2015", 3, "15.11.2015", "the day is kept"},
        {"31.08.2015", 3, "30.11.2015", "last day to last day"},
        {"30.04.2015", 1, "31.05.2015", "last day of a short month to the last of a long one"},
        {"31.01.2015", 1, "28.02.2015", "to a common February"},
        {"05.10.2015", 60, "05.10.2020", "an unlimited type"},
        {"15.12.2015", 1, "15.01.2016", "over the year's end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassIssue::passValidUntil(Date::parse(QString::fromLatin1(c.sold)), c.months),
                  QString::fromLatin1(c.until))
            << c.why;
}

// The noun form follows the number: 1 takes "месяц", 3 takes "месяца", 60 takes "месяцев". Text
// that is not a number is kept as written, with "месяцев" after it.
TEST(PassMonthsText, AStoredValidityReadsInTheRightFormAndAnOddOneAsItStands) {
    EXPECT_EQ(PassIssue::monthsText(QStringLiteral("1")), QStringLiteral("1 месяц"));
    EXPECT_EQ(PassIssue::monthsText(QStringLiteral("3")), QStringLiteral("3 месяца"));
    EXPECT_EQ(PassIssue::monthsText(QStringLiteral("60")), QStringLiteral("60 месяцев"));
    EXPECT_EQ(PassIssue::monthsText(QStringLiteral("полгода")), QStringLiteral("полгода месяцев"));
}

class PassIssueTest : public ::testing::Test {
protected:
    Database& db() { return *tmp.db; }

    void addPass(const QString& number, const QString& client, const QString& left) {
        Table passes(db(), PassTables::passes);
        passes.insert();
        passes.setField(passNumber, number);
        passes.setField(passClient, client);
        passes.setField(passMinutes, QStringLiteral("100"));
        passes.setField(passLeft, left);
        passes.post();
    }
    QString passLeftOf(const QString& number) {
        Table passes(db(), PassTables::passes);
        EXPECT_TRUE(passes.locate(passNumber, number));
        return passes.field(passLeft);
    }

    PassOffer offer() {
        PassOffer o;
        o.typeNumber = QStringLiteral("2");
        o.name = QStringLiteral("Сто минут");
        o.minutes = QStringLiteral("100");
        o.beds = QStringLiteral("1,2,10");
        o.months = QStringLiteral("3");
        o.price = QStringLiteral("1500");
        o.clientLabel = QStringLiteral("12. Иванова А. П.");
        o.discountedPrice = Decimal(1350);
        return o;
    }

    TempDatabase tmp{QDateTime(QDate(2015, 11, 30), QTime(9, 5, 7))};
};

// Only a whole-number match counts as taken. A shorter or longer number that shares digits is
// free, and an empty number is reported apart.
TEST_F(PassIssueTest, OnlyAnExactNumberIsTaken) {
    addPass(QStringLiteral("12345"), QStringLiteral("12. Иванова А. П."), QStringLiteral("100"));
    EXPECT_EQ(PassIssue::checkPassNumber(db(), QStringLiteral("12345")), PassIssue::NumberCheck::Taken);
    EXPECT_EQ(PassIssue::checkPassNumber(db(), QStringLiteral("1234")), PassIssue::NumberCheck::Free);
    EXPECT_EQ(PassIssue::checkPassNumber(db(), QStringLiteral("123456")), PassIssue::NumberCheck::Free);
    EXPECT_EQ(PassIssue::checkPassNumber(db(), QString()), PassIssue::NumberCheck::Empty);
    // A number is a literal, never a pattern.
    EXPECT_EQ(PassIssue::checkPassNumber(db(), QStringLiteral("1234%")), PassIssue::NumberCheck::Free);
    EXPECT_EQ(PassIssue::checkPassNumber(db(), QStringLiteral("1234*")), PassIssue::NumberCheck::Free);
}

// The staged table holds at most one row. The pre-inserted row with code 'x' is replaced, so the
// code comes back empty. The remaining minutes start equal to the type's 100 minutes.
TEST_F(PassIssueTest, IssuingStagesThePassInTheOneSaleRow) {
    // What an earlier sale left behind is overwritten, not added to.
    db().exec(QStringLiteral("INSERT INTO \"ПродажаАб\" (\"№Абонемента\", \"Код\") VALUES ('old', 'x')"));
    PassIssue::issuePass(db(), offer(), QStringLiteral("777"));

    Table staged(db(), stagedPass);
    ASSERT_EQ(staged.recordCount(), 1);
    staged.first();
    EXPECT_EQ(staged.field(stagedCode), QString());
    EXPECT_EQ(staged.field(passNumber), QStringLiteral("777"));
    EXPECT_EQ(staged.field(passClient), QStringLiteral("12. Иванова А. П."));
    EXPECT_EQ(staged.field(passType), QStringLiteral("2"));
    EXPECT_EQ(staged.field(passName), QStringLiteral("Сто минут"));
    EXPECT_EQ(staged.field(passMinutes), QStringLiteral("100"));
    EXPECT_EQ(staged.field(passLeft), QStringLiteral("100"));
    EXPECT_EQ(staged.field(passBeds), QStringLiteral("1,2,10"));
    EXPECT_EQ(staged.field(passIssued), QStringLiteral("30.11.2015 9:05:07"));
    EXPECT_EQ(staged.field(passLastDay), QStringLiteral("29.02.2016"));
}

// A taken number, an empty number and a validity that is not a number are all refused before
// anything is written, so the staged table stays empty after all three calls.
TEST_F(PassIssueTest, IssuingRefusesATakenOrEmptyNumberAndWritesNothing) {
    addPass(QStringLiteral("777"), QStringLiteral("5. Петров И. О."), QStringLiteral("100"));
    EXPECT_THROW(PassIssue::issuePass(db(), offer(), QStringLiteral("777")), DataError);
    EXPECT_THROW(PassIssue::issuePass(db(), offer(), QString()), DataError);
    auto badMonths = offer();
    badMonths.months = QStringLiteral("неограничено");
    EXPECT_THROW(PassIssue::issuePass(db(), badMonths, QStringLiteral("778")), DataError);
    EXPECT_EQ(Table(db(), stagedPass).recordCount(), 0);
}

// The arguments are the client label, the minutes left on the client's pass, and whether a pass is
// already in the basket. The anonymous client is recognised by its whole number 1, so client 10 is
// still offered a pass.
TEST(MayOfferPass, OnlyToARegisteredClientWithoutPassMinutes) {
    const QString client = QStringLiteral("12. Иванова А. П.");
    EXPECT_TRUE(PassIssue::mayOfferPass(client, 0, false));
    EXPECT_FALSE(PassIssue::mayOfferPass(client, 10, false)) << "minutes left on the pass";
    EXPECT_FALSE(PassIssue::mayOfferPass(client, 0, true)) << "a pass already in the basket";
    EXPECT_FALSE(PassIssue::mayOfferPass(QStringLiteral("1. Клиент . ."), 0, false))
        << "the anonymous client";
    EXPECT_TRUE(PassIssue::mayOfferPass(QStringLiteral("10. Петров И. О."), 0, false)) << "10 is not 1";
    EXPECT_FALSE(PassIssue::mayOfferPass(QStringLiteral("Не выбран"), 0, false)) << "no client";
}

class PassDeductionTest : public PassIssueTest {
protected:
    // The clients table is left positioned on client 2, because `deductPass` is handed the table
    // rather than a client number.
    void SetUp() override {
        addPass(QStringLiteral("555"), QStringLiteral("2. Иванова А. П."), QStringLiteral("10"));
        clients.insert();
        clients.setField(QStringLiteral("№"), QStringLiteral("2"));
        clients.setField(QStringLiteral("Фамилия"), QStringLiteral("Иванова"));
        clients.setField(clientPass, QStringLiteral("555"));
        clients.post();
        ASSERT_TRUE(clients.locate(QStringLiteral("№"), QStringLiteral("2")));
    }
    Table clients{db(), QStringLiteral("Клиенты")};
};

TEST_F(PassDeductionTest, TenMinutesLeft) {
    struct Case {
        int taken;
        const char* left;
        const char* clientPass;
        const char* why;
    };
    const Case cases[] = {
        {10, "0", "", "a session of 10 minutes or more takes the 10 left and the pass is used up"},
        {4, "6", "555", "4 minutes leave 6 and the pass stays the client's"},
        {0, "10", "555", "a pass not used in the sale keeps its minutes"},
    };
    // Each case starts from 10 minutes left and pass 555 attached. The raw SQL resets go round the
    // Table objects, so both tables are refreshed before deducting.
    for (const Case& c : cases) {
        db().exec(QStringLiteral("UPDATE \"Абонементы\" SET \"Остаток\" = '10'"));
        db().exec(QStringLiteral("UPDATE \"Клиенты\" SET \"№_абон\" = '555' WHERE \"№\" = 2"));
        db().touchAll();
        clients.refresh();
        PassDeduction::deductPass(db(), clients, c.taken);
        // Taking all 10 minutes leaves "0" and clears the client's pass number. Taking 4 leaves 6
        // and keeps it, and taking 0 changes nothing.
        EXPECT_EQ(passLeftOf(QStringLiteral("555")), QString::fromLatin1(c.left)) << c.why;
        clients.refresh();
        EXPECT_EQ(clients.field(clientPass), QString::fromLatin1(c.clientPass)) << c.why;
    }
}

// Asking for 11 of 10 minutes throws and leaves both the pass row and the client's number as they
// were. A client number with no pass row throws even for one minute.
TEST_F(PassDeductionTest, TakingMoreThanIsLeftChangesNothing) {
    EXPECT_THROW(PassDeduction::deductPass(db(), clients, 11), DataError);
    EXPECT_EQ(passLeftOf(QStringLiteral("555")), QStringLiteral("10"));
    EXPECT_EQ(clients.field(clientPass), QStringLiteral("555"));

    clients.edit();
    clients.setField(clientPass, QStringLiteral("556")); // a number with no pass row
    clients.post();
    EXPECT_THROW(PassDeduction::deductPass(db(), clients, 1), DataError);
}

// `filterFor(12)` matches labels whose number is exactly 12, so "112." and "121." are excluded.
// Pass 3 is kept although it has 0 minutes left.
TEST_F(PassIssueTest, ClientTwelveDoesNotSeeClientHundredTwelve) {
    addPass(QStringLiteral("1"), QStringLiteral("12. Иванова А. П."), QStringLiteral("100"));
    addPass(QStringLiteral("2"), QStringLiteral("112. Петров И. О."), QStringLiteral("100"));
    addPass(QStringLiteral("3"), QStringLiteral("12. Иванова А. П."), QStringLiteral("0"));
    addPass(QStringLiteral("4"), QStringLiteral("121. Сидорова И. П."), QStringLiteral("100"));
    Table passes(db(), PassTables::passes);
    passes.setFilter(ClientPasses::filterFor(12));
    QStringList numbers;
    for (passes.first(); !passes.eof(); passes.next())
        numbers << passes.field(passNumber);
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST(ClientPassesColumns, ShareOfTheGridWidth) {
    const auto w = ClientPasses::columnWidths(1100);
    // Integer division throughout: 1100 / 6 = 183, 1100 / 5 = 220, 2 * 1100 / 11 = 200. The
    // remaining 497 is split four ways into 124.
    EXPECT_EQ(w[0], 183); // a sixth, rounded down
    EXPECT_EQ(w[1], 220); // a fifth
    EXPECT_EQ(w[5], 200); // two elevenths
    for (int c : {2, 3, 4, 6})
        EXPECT_EQ(w[static_cast<std::size_t>(c)], 124) << c; // (1100 - 603) / 4
    // Rounding down loses a little: for 797 the columns are 132, 159, 144 and four of 90, summing
    // to 795. That is no more than the width, and less than 4 short of it.
    int sum = 0;
    for (int x : ClientPasses::columnWidths(797))
        sum += x;
    EXPECT_LE(sum, 797);
    EXPECT_GT(sum, 797 - 4);
}

} // namespace
