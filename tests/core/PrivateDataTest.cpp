#include "core/Clock.h"
#include "core/DataFolderLock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"

#include "support/FileModes.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace helvant;

namespace {

// The data folder as a first start finds it.
struct FolderCase {
    const char* what;
    enum { Missing, Existing, StandardExisting } kind;
    int folderModeAfter;
};

class FirstStart : public ::testing::TestWithParam<FolderCase> {};

} // namespace

// Clients' names, phones and the administrators' password hashes: nothing the program makes in
// its data folder may be read by another local user, however open the user's umask is.
TEST_P(FirstStart, LeavesWhatItMakesInTheDataFolderToItsOwner) {
    const FolderCase& c = GetParam();
    const OpenUmask umask;
    QTemporaryDir root;
    QString home = QDir(root.path()).filePath(QStringLiteral("salon"));
    const QByteArray xdgBefore = qgetenv("XDG_DATA_HOME");
    const auto restoreXdg = qScopeGuard([&] {
        if (xdgBefore.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", xdgBefore);
    });
    if (c.kind == FolderCase::StandardExisting) {
        qputenv("XDG_DATA_HOME", QDir(root.path()).filePath(QStringLiteral("share")).toUtf8());
        home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    if (c.kind != FolderCase::Missing) {
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_EQ(fileMode(home), 0755);
    }

    DataFolderLock lock(home);
    ASSERT_TRUE(lock.tryLock());
    InstallSettings settings(home);
    {
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        Database db(settings.databasePath(), clock);
        db.exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES (?)"),
                {QStringLiteral("Иванова")});
        // The write-ahead log and its index exist while the database is open.
        for (const char* name : {"helvant.ini", "helvant.lock", "base1.db", "base1.db-wal", "base1.db-shm"})
            EXPECT_EQ(fileMode(QDir(home).filePath(QString::fromLatin1(name))), 0600)
                << c.what << ": " << name;
    }
    EXPECT_EQ(fileMode(home), c.folderModeAfter) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    PrivateData, FirstStart,
    ::testing::Values(FolderCase{"a new folder", FolderCase::Missing, 0700},
                      // HELVANT_HOME or the program's own folder: shared on purpose, maybe.
                      FolderCase{"a folder the user named", FolderCase::Existing, 0755},
                      // Made by an older version: the program's own, so it is tightened.
                      FolderCase{"the standard data folder", FolderCase::StandardExisting, 0700}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(PrivateData, ASettingsFileHoldingTheServerPasswordIsTheOwnersAlone) {
    const OpenUmask umask;
    QTemporaryDir dir;
    const QString ini = QDir(dir.path()).filePath(QStringLiteral("helvant.ini"));
    {
        QSettings written(ini, QSettings::IniFormat);
        written.setValue(QStringLiteral("board/port"), QStringLiteral("/dev/ttyUSB0"));
    }
    ASSERT_EQ(fileMode(ini), 0644);
    // Without a password the administrator's choice of mode stands.
    { InstallSettings s(dir.path()); }
    EXPECT_EQ(fileMode(ini), 0644);
    {
        InstallSettings s(dir.path());
        s.setDatabasePassword(QStringLiteral("секрет"));
        EXPECT_EQ(fileMode(ini), 0600);
    }

    // A file that already holds one is tightened at the next start.
    ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther));
    InstallSettings s(dir.path());
    EXPECT_EQ(fileMode(ini), 0600);
    EXPECT_EQ(s.databasePassword(), QStringLiteral("секрет"));
}
