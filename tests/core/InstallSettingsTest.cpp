/*
 * Tests for InstallSettings, which keeps an installation's settings in helvant.ini inside the
 * directory it is given. They check the defaults written on first use, that set values are read
 * back by a later instance, that the data directory follows HELVANT_HOME, and how the database
 * location is chosen between a local file and a server. Each test owns a QTemporaryDir, and inner
 * blocks end the first instance before a second one opens the same directory.
 */
#include "core/InstallSettings.h"
#include "core/DataError.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using helvant::InstallSettings;

TEST(InstallSettings, FirstUseWritesDefaultsReadableByOwnerOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        InstallSettings s(dir.path());
        EXPECT_EQ(s.databasePath(), QDir(dir.path()).filePath(QStringLiteral("base1.db")));
        EXPECT_TRUE(s.reportsOpenAfterSave());
        EXPECT_TRUE(s.boardPort().isEmpty());
        EXPECT_EQ(s.reportsDirectory(), QDir(dir.path()).filePath(QStringLiteral("Отчеты")));
    }
    const auto perms = QFile::permissions(QDir(dir.path()).filePath(QStringLiteral("helvant.ini")));
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    // Only the owner may read the file: group and other read bits must both be clear.
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST(InstallSettings, ValuesSurviveReopening) {
    QTemporaryDir dir;
    {
        // Each setter's value must reach the ini file before this scope ends, since the instance
        // below reads it fresh.
        InstallSettings s(dir.path());
        s.setBoardPort(QStringLiteral("/dev/ttyUSB1"));
        s.setDealerUrl(QStringLiteral("https://example.org/dealer"));
        s.setReportsOpenAfterSave(false);
        s.setDatabasePath(QStringLiteral("/srv/salon/base1.db"));
    }
    InstallSettings s(dir.path());
    EXPECT_EQ(s.boardPort(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(s.dealerUrl(), QStringLiteral("https://example.org/dealer"));
    EXPECT_FALSE(s.reportsOpenAfterSave());
    EXPECT_EQ(s.databasePath(), QStringLiteral("/srv/salon/base1.db"));
}

TEST(InstallSettings, DataDirectoryFollowsHelvantHome) {
    QTemporaryDir dir;
    // The variable is cleared again before the test ends, so later tests see the platform default.
    qputenv("HELVANT_HOME", dir.path().toUtf8());
    EXPECT_EQ(InstallSettings::defaultDataDirectory(), dir.path());
    qunsetenv("HELVANT_HOME");
    EXPECT_NE(InstallSettings::defaultDataDirectory(), dir.path());
}

TEST(InstallSettings, TheDatabaseIsTheFileUnlessAServerIsSet) {
    QTemporaryDir dir;
    const QString ini = QDir(dir.path()).filePath(QStringLiteral("helvant.ini"));
    {
        InstallSettings s(dir.path());
        // Without server settings the location is the database file itself, opened with the SQLite
        // driver.
        const helvant::DatabaseLocation file = s.databaseLocation();
        EXPECT_FALSE(file.isServer());
        EXPECT_EQ(file.path, s.databasePath());
        EXPECT_EQ(s.databaseDriver(), QStringLiteral("QSQLITE"));

        s.setDatabaseServer(QStringLiteral("db.salon.local"), 5433, QStringLiteral("helvant"),
                            QStringLiteral("reception"));
        s.setDatabasePassword(QStringLiteral("s3cret"));
    }
    InstallSettings s(dir.path());
    const helvant::DatabaseLocation server = s.databaseLocation();
    EXPECT_TRUE(server.isServer());
    EXPECT_EQ(server.host, QStringLiteral("db.salon.local"));
    EXPECT_EQ(server.port, 5433);
    EXPECT_EQ(server.name, QStringLiteral("helvant"));
    EXPECT_EQ(server.user, QStringLiteral("reception"));
    EXPECT_EQ(server.password, QStringLiteral("s3cret"));
    // Messages name the database and its server, never the password.
    EXPECT_EQ(server.description(), QStringLiteral("helvant (db.salon.local:5433)"));

    // A typing mistake in the driver is refused with a message, never taken as the file.
    QSettings raw(ini, QSettings::IniFormat);
    // This writes the key directly, bypassing the setters, so only the reading side is tested.
    raw.setValue(QStringLiteral("database/driver"), QStringLiteral("QMYSQL"));
    // sync() flushes the write before a new instance reads the file.
    raw.sync();
    InstallSettings typo(dir.path());
    // The unknown driver comes to light only when databaseLocation() is called, not when the
    // settings are opened.
    try {
        typo.databaseLocation();
        FAIL() << "an unknown driver was taken";
    } catch (const helvant::DataError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("«QMYSQL»"))) << e.text().toStdString();
    }
}
