/*
 * Tests the login decision and the storage around it. Login::check takes the list text, the typed
 * password and a Stored snapshot: the master code, the senior password, and the chosen
 * administrator's found flag, in-use flag and password. It returns a Result with success, the
 * current administrator, whether senior functions are unlocked, whether the login was unknown, and
 * the stored values as check left them. In the legacy test, readStored fills the snapshot from a
 * real database, check decides, and storeRewritten writes back what check rewrote. statusText
 * formats the status line.
 */
#include "admin/Login.h"
#include "admin/Administrators.h"
#include "admin/Passwords.h"
#include "core/Params.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace helvant;
namespace A = Administrators;

namespace {

// Hashing is slow on purpose; the checks' table shares one set of hashes.
struct Hashes {
    QString master = Passwords::hash(QStringLiteral("master"));
    QString senior = Passwords::hash(QStringLiteral("senior"));
    QString anna = Passwords::hash(QStringLiteral("anna1"));
};
const Hashes& hashes() {
    // The function-local static is built on the first call, so each password is hashed once and
    // shared by every test in the process.
    static const Hashes h;
    return h;
}

Login::Stored storedFor(const QString& listText) {
    // Builds the snapshot readStored would give for a list entry. The master and senior hashes are
    // always present. An administrator record exists only for anna, olga and nopass; olga is not
    // in use and nopass has an empty password. Any other text, the senior name included, leaves
    // adminFound false.
    Login::Stored s;
    s.masterCode = hashes().master;
    s.seniorPassword = hashes().senior;
    if (listText == QStringLiteral("anna") || listText == QStringLiteral("olga") ||
        listText == QStringLiteral("nopass")) {
        s.adminFound = true;
        s.adminInUse = listText != QStringLiteral("olga"); // olga is suspended
        s.adminPassword = listText == QStringLiteral("nopass") ? QString() : hashes().anna;
    }
    return s;
}

} // namespace

TEST(Login, ChecksInTheirOrder) {
    const QString senior = A::kSeniorName;
    const QString master = A::kMasterName;
    struct Case {
        const char* why;
        QString list;
        QString password;
        bool success;
        QString admin;
        bool unlocked;
        bool unknown;
    };
    // In these cases the master code succeeds with the senior entry, with an administrator's login
    // or with an unknown one, each time as the master with the unlock, and an unknown login is
    // still reported. An administrator's own password does not unlock, and the senior password
    // does not work under an administrator's login.
    const Case cases[] = {
        {"senior with the senior password", senior, QStringLiteral("senior"), true, senior, true, false},
        {"senior with an ordinary password fails", senior, QStringLiteral("anna1"), false, {}, false, false},
        {"the master code with the senior entry", senior, QStringLiteral("master"), true, master, true,
         false},
        {"the master code with an administrator's login", QStringLiteral("anna"), QStringLiteral("master"),
         true, master, true, false},
        {"the master code with an unknown login", QStringLiteral("nobody"), QStringLiteral("master"), true,
         master, true, true},
        {"an administrator with the own password", QStringLiteral("anna"), QStringLiteral("anna1"), true,
         QStringLiteral("anna"), false, false},
        {"an administrator with the senior password fails",
         QStringLiteral("anna"),
         QStringLiteral("senior"),
         false,
         {},
         false,
         false},
        {"a suspended administrator can't log in",
         QStringLiteral("olga"),
         QStringLiteral("anna1"),
         false,
         {},
         false,
         false},
        {"an administrator without a password, empty entry", QStringLiteral("nopass"), QString(), true,
         QStringLiteral("nopass"), false, false},
        {"an unknown login", QStringLiteral("nobody"), QStringLiteral("anna1"), false, {}, false, true},
        {"an empty list text is no unknown login",
         QString(),
         QStringLiteral("anna1"),
         false,
         {},
         false,
         false},
        {"the senior login is exact",
         QStringLiteral("старший администратор"),
         QStringLiteral("senior"),
         false,
         {},
         false,
         true},
    };
    for (const Case& c : cases) {
        // The snapshot is chosen by the list text, so each case sees the record that belongs to
        // its entry.
        const Login::Result r = Login::check(c.list, c.password, storedFor(c.list));
        EXPECT_EQ(r.success, c.success) << c.why;
        EXPECT_EQ(r.currentAdmin, c.admin) << c.why;
        EXPECT_EQ(r.seniorUnlocked, c.unlocked) << c.why;
        EXPECT_EQ(r.unknownLogin, c.unknown) << c.why;
    }
}

TEST(Login, AnAdministratorsLoginOverridesTheMasterCodeButKeepsItUnlocked) {
    Login::Stored s = storedFor(QStringLiteral("anna"));
    // Anna's record is given the master code's hash. The login matches as anna, yet the typed text
    // is also the master code, so the unlock is kept.
    s.adminPassword = hashes().master;
    const Login::Result r = Login::check(QStringLiteral("anna"), QStringLiteral("master"), s);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.currentAdmin, QStringLiteral("anna"));
    EXPECT_TRUE(r.seniorUnlocked);
}

TEST(Login, EmptyCodesLetNoEmptyPasswordIn) {
    // A default Stored has an empty master code and an empty senior password, and neither lets an
    // empty entry in, through check or through checkSenior.
    Login::Stored s; // no master code, no senior password
    EXPECT_FALSE(Login::check(A::kSeniorName, QString(), s).success);
    EXPECT_FALSE(Login::checkSenior(QString(), s));
}

TEST(Login, LegacyClearPasswordsAreHashedAtTheirFirstUse) {
    TempDatabase t;
    Params params(*t.db);
    // Both codes and both administrators' passwords start as clear text rather than hashes.
    params.write({{ParamKey::masterCode, QStringLiteral("m-code")},
                  {ParamKey::seniorPassword, QStringLiteral("boss")}});
    t.db->exec(QStringLiteral("INSERT INTO \"Администраторы\" (\"Логин\", \"Пароль\", \"Используется\") "
                              "VALUES ('anna', 'pw', 'Да'), ('bob', 'pw', 'Да')"));
    // Each attempt reads a fresh snapshot, decides, then passes storeRewritten the snapshot read
    // before along with the values check left.
    const auto attempt = [&](const QString& list, const QString& password) {
        const Login::Stored before = Login::readStored(*t.db, params, list);
        const Login::Result r = Login::check(list, password, before);
        Login::storeRewritten(*t.db, params, before, r.stored);
        return r.success;
    };
    const auto passwordOf = [&](const char* login) {
        Table admins(*t.db, A::kTable);
        admins.locate(A::kLogin, QString::fromUtf8(login));
        return admins.field(A::kPassword);
    };

    EXPECT_FALSE(attempt(QStringLiteral("anna"), QStringLiteral("PW")));
    // A miss, here by case, leaves the clear text as it was.
    EXPECT_EQ(passwordOf("anna"), QStringLiteral("pw"));

    EXPECT_TRUE(attempt(QStringLiteral("anna"), QStringLiteral("pw")));
    EXPECT_TRUE(Passwords::isHash(passwordOf("anna")));
    EXPECT_EQ(passwordOf("bob"), QStringLiteral("pw")); // only the one who logged in
    EXPECT_TRUE(attempt(QStringLiteral("anna"), QStringLiteral("pw")));
    // Once hashed, the same password still matches and a prefix of it does not.
    EXPECT_FALSE(attempt(QStringLiteral("anna"), QStringLiteral("p")));

    // The master code typed at the senior entry is hashed in params. The senior password was not
    // the one matched, so it keeps its clear text until it is used itself.
    EXPECT_TRUE(attempt(A::kSeniorName, QStringLiteral("m-code")));
    EXPECT_TRUE(Passwords::isHash(params.read(ParamKey::masterCode)));
    EXPECT_EQ(params.read(ParamKey::seniorPassword), QStringLiteral("boss")); // not matched, not touched
    EXPECT_TRUE(attempt(A::kSeniorName, QStringLiteral("boss")));
    EXPECT_TRUE(Passwords::isHash(params.read(ParamKey::seniorPassword)));
}

TEST(Login, StatusPanelText) {
    const QDateTime at(QDate(2026, 3, 14), QTime(9, 5, 3));
    // The time is shown as H:mm:ss without a leading zero. An ordinary login gets a label before
    // it, while the senior and master entries show their own titles.
    EXPECT_EQ(Login::statusText(QStringLiteral("anna"), at),
              QStringLiteral("Администратор: anna, вход: 9:05:03"));
    EXPECT_EQ(Login::statusText(A::kSeniorName, at), QStringLiteral("Старший администратор, вход: 9:05:03"));
    EXPECT_EQ(Login::statusText(A::kMasterName, at), QStringLiteral("Мастер-код, вход: 9:05:03"));
}
