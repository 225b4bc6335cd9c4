/*
 * Checks two passes rules. One is how a tanning session's minutes split between the client's pass
 * and the paid part. The other is how `PassBalance::checkPassExpiry` treats the pass held by the
 * current client row. The expiry fixture stores a pass row with 12 minutes and beds "1,3", then
 * adds a client and writes the pass number into the client's "№_абон" field. The result's state
 * (Valid, Expired, None or Missing) is checked, along with what is left written in both tables.
 */
#include "passes/PassBalance.h"

#include "clients/ClientRegistry.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace helvant;

namespace {

// Each case is minutes, passMinutes, used, fromPass, paid. The pass covers at most its remaining
// minutes and the rest is paid: 45 minutes against 30 on the pass gives 30 from the pass and 15
// paid. When `used` is false, every minute is paid.
TEST(PassBalance, ASessionTakesFromThePassFirst) {
    const struct {
        std::int64_t minutes, passMinutes;
        bool used;
        std::int64_t fromPass, paid;
        const char* why;
    } cases[] = {
        {20, 30, true, 20, 0, "all minutes from the pass"},
        {45, 30, true, 30, 15, "the rest is paid"},
        {10, 10, true, 10, 0, "the pass is used up"},
        {45, 30, false, 0, 45, "the receptionist does not use the pass"},
        {15, 0, true, 0, 15, "no minutes left"},
        {0, 30, true, 0, 0, "no session"},
    };
    for (const auto& c : cases) {
        const auto m = PassBalance::passMinutesForSession(c.minutes, c.passMinutes, c.used);
        EXPECT_EQ(m.fromPass, c.fromPass) << c.why;
        EXPECT_EQ(m.paid, c.paid) << c.why;
    }
}

class PassExpiryTest : public ::testing::Test {
protected:
    // The clients table is opened over the temporary database before any test body runs, so
    // `clientWithPass` and `checkPassExpiry` share the same Table object.
    PassExpiryTest() : clients(*data.db, QStringLiteral("Клиенты")) {}

    // A client holding `number`, with a stored pass of that number valid until `validUntil`.
    void clientWithPass(const QString& number, const QString& validUntil, bool storePass = true) {
        // With `storePass` false, no pass row is written, so the client's number points at nothing
        // or is empty.
        if (storePass) {
            Table passes(*data.db, QStringLiteral("Абонементы"));
            passes.insert();
            passes.setField(QStringLiteral("№Абонемента"), number);
            passes.setField(QStringLiteral("Остаток"), QStringLiteral("12"));
            passes.setField(QStringLiteral("Солярий"), QStringLiteral("1,3"));
            passes.setField(QStringLiteral("ДействуетДо"), validUntil);
            passes.post();
        }
        ClientRegistry::addClient(
            clients, ClientCard{QStringLiteral("Ильина"), QStringLiteral("Анна"), {}, {}, {}, {}, {}},
            data.clock);
        clients.edit();
        clients.setField(QStringLiteral("№_абон"), number);
        clients.post();
    }

    TempDatabase data; // today is 16.12.2026
    Table clients;
};

TEST_F(PassExpiryTest, APassWhoseLastDayIsOverIsDetachedAndKeepsItsMinutes) {
    clientWithPass(QStringLiteral("501"), QStringLiteral("15.12.2026"));
    // `checkPassExpiry` reads the number from the current clients row and compares the pass's last
    // day with the date handed in.
    const auto pass = PassBalance::checkPassExpiry(*data.db, clients, data.clock.today());
    EXPECT_EQ(pass.state, PassBalance::CurrentPass::State::Expired);
    EXPECT_FALSE(pass.usable());
    // An expired pass is detached by clearing the client's number. The pass row itself is kept
    // with its 12 minutes, as the next lines check.
    EXPECT_TRUE(clients.field(QStringLiteral("№_абон")).isEmpty());
    Table passes(*data.db, QStringLiteral("Абонементы"));
    ASSERT_TRUE(passes.locate(QStringLiteral("№Абонемента"), QStringLiteral("501")));
    EXPECT_EQ(passes.field(QStringLiteral("Остаток")), QStringLiteral("12"));
}

// The last valid day is inclusive: a pass valid until 16.12.2026 is Valid on 16.12.2026 and
// Expired once the clock moves to 17.12.2026.
TEST_F(PassExpiryTest, APassEndingTodayIsStillUsed) {
    clientWithPass(QStringLiteral("502"), QStringLiteral("16.12.2026"));
    const auto pass = PassBalance::checkPassExpiry(*data.db, clients, data.clock.today());
    EXPECT_EQ(pass.state, PassBalance::CurrentPass::State::Valid);
    // A valid pass reports the stored remaining minutes and bed list, and the client keeps the
    // number.
    EXPECT_EQ(pass.remaining, 12);
    EXPECT_EQ(pass.beds, QStringLiteral("1,3"));
    EXPECT_EQ(clients.field(QStringLiteral("№_абон")), QStringLiteral("502"));

    data.clock.set(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    EXPECT_EQ(PassBalance::checkPassExpiry(*data.db, clients, data.clock.today()).state,
              PassBalance::CurrentPass::State::Expired);
}

// An empty number gives None. A number with no pass row gives Missing and, unlike Expired, leaves
// the client's field unchanged.
TEST_F(PassExpiryTest, NoPassOrAnUnknownNumberIsNotUsedAndNothingIsWritten) {
    clientWithPass(QString(), QString(), false);
    EXPECT_EQ(PassBalance::checkPassExpiry(*data.db, clients, data.clock.today()).state,
              PassBalance::CurrentPass::State::None);
    clientWithPass(QStringLiteral("999"), QString(), false);
    EXPECT_EQ(PassBalance::checkPassExpiry(*data.db, clients, data.clock.today()).state,
              PassBalance::CurrentPass::State::Missing);
    EXPECT_EQ(clients.field(QStringLiteral("№_абон")), QStringLiteral("999"));
}

} // namespace
