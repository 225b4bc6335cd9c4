/*
 * Tests Passwords: hashing to an Argon2id string, exact matching, the one-time upgrade of
 * clear-text values, and what an empty stored value means. checkPassword takes the stored value by
 * reference and replaces it only when a clear-text value matches.
 */
#include "admin/Passwords.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace helvant;

TEST(Passwords, HashIsArgon2idAndOnlyTheSamePasswordMatchesIt) {
    EXPECT_EQ(Passwords::hash(QString()), QString()); // an empty password stays empty
    QString stored = Passwords::hash(QStringLiteral("Секрет 1"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Секрет")));
    const QString kept = stored;
    EXPECT_TRUE(Passwords::checkPassword(QStringLiteral("Секрет 1"), stored));
    // Matching is exact: a change of case or a trailing space fails, and so does an empty entry.
    EXPECT_FALSE(Passwords::checkPassword(QStringLiteral("секрет 1"), stored));
    EXPECT_FALSE(Passwords::checkPassword(QStringLiteral("Секрет 1 "), stored));
    EXPECT_FALSE(Passwords::checkPassword(QString(), stored));
    EXPECT_EQ(stored, kept); // a hash is never rewritten
}

TEST(Passwords, LegacyClearTextMatchesExactlyOnceThenIsItsHash) {
    QString stored = QStringLiteral("qwerty");
    EXPECT_FALSE(Passwords::checkPassword(QStringLiteral("QWERTY"), stored));
    EXPECT_EQ(stored, QStringLiteral("qwerty")); // a miss leaves it alone

    // The match replaces the variable's clear text with its hash, so later checks go through the
    // hash.
    EXPECT_TRUE(Passwords::checkPassword(QStringLiteral("qwerty"), stored));
    EXPECT_TRUE(Passwords::isHash(stored));
    EXPECT_TRUE(Passwords::checkPassword(QStringLiteral("qwerty"), stored));
    EXPECT_FALSE(Passwords::checkPassword(QStringLiteral("qwert"), stored));
}

TEST(Passwords, EmptyStoredValue) {
    struct Case {
        const char* why;
        QString typed;
        Passwords::Empty empty;
        bool match;
    };
    // Empty::NoPassword lets only an empty entry match an empty stored value, and Empty::NoCode
    // lets nothing match it. In every case the stored value stays empty.
    const Case cases[] = {
        {"an administrator without a password logs in with an empty entry",
         {},
         Passwords::Empty::NoPassword,
         true},
        {"...but not with some text", QStringLiteral("x"), Passwords::Empty::NoPassword, false},
        {"an unset master code lets no empty entry in", {}, Passwords::Empty::NoCode, false},
        {"...nor any other", QStringLiteral("x"), Passwords::Empty::NoCode, false},
    };
    for (const Case& c : cases) {
        QString stored;
        EXPECT_EQ(Passwords::checkPassword(c.typed, stored, c.empty), c.match) << c.why;
        EXPECT_TRUE(stored.isEmpty()) << c.why;
    }
}
