/*
 * Checks the administrators module and the rights derived from stored key values, each test on its
 * own temporary database. The fixture holds that database, built with a fixed clock so the
 * added-time field can be compared as text, and a Params object that reads and writes parameters
 * through the same database. addRaw seeds rows directly, so a test can start from states such as a
 * suspended administrator or an empty in-use value. Adding, login checks, access switching, the
 * login list and the senior password go through Administrators. The rights tests call Rights on
 * plain key values and on Params.
 */
#include "admin/Administrators.h"
#include "admin/Passwords.h"
#include "admin/Rights.h"
#include "core/Params.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace helvant;
namespace A = Administrators;

namespace {

class AdministratorsTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so t comes before params, and params needs the
    // database that t opens. The clock's 14.03.2026 9:05:03 is the time the first test expects in
    // the added field.
    AdministratorsTest() : t(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 3))), params(*t.db) {}
    // Writes only the login and the in-use value as bound parameters and bypasses add, so no
    // password hash and no added time are set.
    void addRaw(const char* login, const char* inUse) {
        t.db->exec(
            QStringLiteral("INSERT INTO \"Администраторы\" (\"Логин\", \"Используется\") VALUES (?, ?)"),
            {QString::fromUtf8(login), QString::fromUtf8(inUse)});
    }
    TempDatabase t;
    Params params;
};

} // namespace

TEST_F(AdministratorsTest, AddStoresAHashedPasswordAndRefusesAnUnusableLogin) {
    addRaw("anna", "Да");
    EXPECT_FALSE(A::loginUsable(*t.db, QString()));
    EXPECT_FALSE(A::loginUsable(*t.db, QStringLiteral("anna")));
    EXPECT_TRUE(A::loginUsable(*t.db, QStringLiteral("Anna"))); // logins are exact
    // A login with a quote and two dashes is checked as plain text and is free.
    EXPECT_TRUE(A::loginUsable(*t.db, QStringLiteral("anna'--")));

    // The braced list is login, password, surname, first name, patronymic and phone, in the order
    // the olga entry fills them. add refuses a taken login and an empty one and writes no row, as
    // the count of 3 below confirms.
    EXPECT_FALSE(A::add(*t.db, t.clock, {QStringLiteral("anna"), QStringLiteral("x"), {}, {}, {}, {}}));
    EXPECT_FALSE(A::add(*t.db, t.clock, {QString(), QStringLiteral("x"), {}, {}, {}, {}}));
    EXPECT_TRUE(A::add(*t.db, t.clock,
                       {QStringLiteral("olga"), QStringLiteral("pw7"), QStringLiteral("Орлова"),
                        QStringLiteral("Ольга"), QStringLiteral("Петровна"), QStringLiteral("+7 700")}));
    EXPECT_TRUE(A::add(*t.db, t.clock, {QStringLiteral("ivan"), QString(), {}, {}, {}, {}}));

    Table admins(*t.db, A::kTable);
    // 3 is anna's raw row plus olga and ivan; the two refused adds wrote nothing.
    EXPECT_EQ(admins.recordCount(), 3);
    ASSERT_TRUE(admins.locate(A::kLogin, QStringLiteral("olga")));
    QString stored = admins.field(A::kPassword);
    EXPECT_TRUE(Passwords::isHash(stored));
    EXPECT_TRUE(Passwords::checkPassword(QStringLiteral("pw7"), stored));
    // The added time is stored as day.month.year with an unpadded hour. The three worked counters
    // start at "0", and a new administrator is in use ("Да"). This order must match the field list
    // of the loop below.
    const QStringList expected{QStringLiteral("Орлова"),
                               QStringLiteral("Ольга"),
                               QStringLiteral("Петровна"),
                               QStringLiteral("+7 700"),
                               QStringLiteral("14.03.2026 9:05:03"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               QStringLiteral("Да")};
    QStringList got;
    for (const QString& f : {A::kSurname, A::kFirstName, A::kPatronymic, A::kPhone, A::kAdded, A::kDaysWorked,
                             A::kHoursWorked, A::kMinutesWorked, A::kInUse})
        got << admins.field(f);
    EXPECT_EQ(got, expected);
    ASSERT_TRUE(admins.locate(A::kLogin, QStringLiteral("ivan")));
    EXPECT_EQ(admins.field(A::kPassword), QString()); // no password stays empty
    // The password column is left out of the grid's fields.
    EXPECT_FALSE(A::gridFields().contains(A::kPassword));
}

TEST_F(AdministratorsTest, SuspendResumeAndTheUnusedFilter) {
    addRaw("anna", "Да");
    addRaw("olga", "Нет");
    addRaw("ivan", "");
    Table admins(*t.db, A::kTable);
    // With the unused hidden, only anna counts, because her value is "Да". Olga's "Нет" and ivan's
    // empty value are both left out; passing true shows all three.
    admins.setFilter(A::listFilter(false));
    EXPECT_EQ(admins.recordCount(), 1);
    admins.setFilter(A::listFilter(true));
    EXPECT_EQ(admins.recordCount(), 3);

    struct Case {
        const char* login;
        QString captionBefore;
        QString after;
        QString captionAfter;
    };
    // Each case gives the caption before the switch, the stored value after it and the caption
    // after it. Olga starts suspended and the others start in use.
    const Case cases[] = {
        {"anna", A::kSuspendText, QStringLiteral("Нет"), A::kResumeText},
        {"olga", A::kResumeText, QStringLiteral("Да"), A::kSuspendText},
        {"ivan", A::kSuspendText, QStringLiteral("Нет"), A::kResumeText}, // anything but "Нет" is in use
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(admins.locate(A::kLogin, QString::fromUtf8(c.login)));
        EXPECT_EQ(A::accessButtonText(admins.field(A::kInUse)), c.captionBefore) << c.login;
        A::switchAccess(admins);
        // A second Table on the same database shows the switch reached the database and not only
        // the record admins holds. admins is then read again for the new caption.
        Table check(*t.db, A::kTable);
        check.locate(A::kLogin, QString::fromUtf8(c.login));
        EXPECT_EQ(check.field(A::kInUse), c.after) << c.login;
        EXPECT_EQ(A::accessButtonText(admins.field(A::kInUse)), c.captionAfter) << c.login;
    }
}

TEST_F(AdministratorsTest, SeniorPasswordIsStoredHashedAndDeletedAsEmpty) {
    // The stored value must verify against "boss" under Empty::NoCode. An empty entry is then
    // written as an empty value rather than as a hash of nothing.
    A::setSeniorPassword(params, QStringLiteral("boss"));
    QString stored = params.read(ParamKey::seniorPassword);
    EXPECT_TRUE(Passwords::checkPassword(QStringLiteral("boss"), stored, Passwords::Empty::NoCode));
    A::setSeniorPassword(params, QString());
    EXPECT_EQ(params.read(ParamKey::seniorPassword), QString());
    params.write(ParamKey::seniorPassword, QStringLiteral("x"));
    // deleteSeniorPassword clears whatever is stored, here a clear-text "x" written straight
    // through params.
    A::deleteSeniorPassword(params);
    EXPECT_EQ(params.read(ParamKey::seniorPassword), QString());
}

TEST_F(AdministratorsTest, LoginListStartsWithTheSenior) {
    addRaw("anna", "Нет"); // a suspended administrator is still offered
    addRaw("olga", "Да");
    // The senior entry comes first as a fixed text, then each stored login, suspended ones
    // included.
    EXPECT_EQ(A::loginNames(*t.db), (QStringList{QStringLiteral("Старший администратор"),
                                                 QStringLiteral("anna"), QStringLiteral("olga")}));
}

TEST_F(AdministratorsTest, RightsFollowThePasswordTheUnlockAndTheKeys) {
    const Rights::KeyValues allOpen{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                    QStringLiteral("0")};
    Rights::KeyValues mixed = allOpen;
    mixed[2] = QStringLiteral("1");
    mixed[3] = QString();            // empty or missing counts as reserved
    mixed[5] = QStringLiteral(" 0"); // only exactly "0" is open
    const Rights::Flags all{true, true, true, true, true, true, true, true};
    // There are seven key values and eight flags; the last flag is the restore, which has no key.
    // With no senior password, or after an unlock, every flag is on whatever the keys say.
    // Otherwise a function is open only when its key is exactly "0". With mixed, keys 2 ("1"), 3
    // (empty) and 5 (" 0") close flags 2, 3 and 5, and the restore stays closed.
    EXPECT_EQ(Rights::openFunctions(false, QString(), mixed), all) << "no senior password";
    EXPECT_EQ(Rights::openFunctions(true, QStringLiteral("h"), mixed), all) << "unlocked";
    // Restoring a backup has no key: it is the senior administrator's alone.
    EXPECT_EQ(Rights::openFunctions(false, QStringLiteral("h"), allOpen),
              (Rights::Flags{true, true, true, true, true, true, true, false}));
    EXPECT_EQ(Rights::openFunctions(false, QStringLiteral("h"), mixed),
              (Rights::Flags{true, true, false, false, true, false, true, false}));
}

TEST_F(AdministratorsTest, TheSettingsAndTheRestoreStayReserved) {
    Rights::Flags checked{true, false, true, false, false, false, true, false};
    // checked[4] is false, yet the fifth stored value comes out "1". reserved() also gives an
    // eighth flag, true, with no key behind it. The test expects the settings and the restore to
    // stay reserved whatever is checked.
    Rights::storeReserved(params, checked);
    QStringList stored;
    for (const QString& key : Rights::keys())
        stored << params.read(key);
    EXPECT_EQ(stored, (QStringList{"1", "0", "1", "0", "1", "0", "1"}));
    EXPECT_EQ(Rights::reserved(params), (Rights::Flags{true, false, true, false, true, false, true, true}));

    Rights::keepAlwaysReserved(checked); // after any click in the list
    EXPECT_TRUE(checked[Rights::kSettings]);
    EXPECT_TRUE(checked[Rights::kRestore]);
    EXPECT_EQ(Rights::texts()[Rights::kSettings], QStringLiteral("настройки программы"));
    EXPECT_EQ(Rights::keys()[Rights::kSettings], QStringLiteral("N15"));
}
