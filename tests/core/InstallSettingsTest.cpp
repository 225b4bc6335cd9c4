#include "core/InstallSettings.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST(InstallSettings, ValuesSurviveReopening) {
    QTemporaryDir dir;
    {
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
    qputenv("HELVANT_HOME", dir.path().toUtf8());
    EXPECT_EQ(InstallSettings::defaultDataDirectory(), dir.path());
    qunsetenv("HELVANT_HOME");
    EXPECT_NE(InstallSettings::defaultDataDirectory(), dir.path());
}
