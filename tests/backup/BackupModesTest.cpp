#include "backup/BackupCatalogue.h"
#include "backup/BackupJob.h"

#include "support/FileModes.h"
#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace helvant;

// Copies made through SQLite hold everything the database holds: the backups folder, every
// backup, the copy kept before a restore and a database a restore makes again are the owner's.
TEST(BackupModes, CopiesMadeThroughSqliteAreTheOwnersAlone) {
    const OpenUmask umask;
    TempDatabase temp;
    const QString folder = QDir(temp.dir.path()).filePath(QStringLiteral("Резервные копии"));
    BackupRequest request;
    request.databasePath = temp.path();
    request.folder = folder;
    request.now = temp.clock.now();
    const BackupOutcome backup = BackupJob::run(request);
    ASSERT_TRUE(backup.ok) << backup.message.toStdString();
    EXPECT_EQ(fileMode(folder), 0700);
    EXPECT_EQ(fileMode(backup.path), 0600);

    temp.db.reset();
    const RestoreOutcome replaced =
        BackupCatalogue::restore(backup.path, temp.path(), folder, request.now.addSecs(60));
    ASSERT_TRUE(replaced.ok) << replaced.message.toStdString();
    EXPECT_EQ(fileMode(replaced.keptAs), 0600);

    // A lost database is made again from the backup.
    const QString lost = QDir(temp.dir.path()).filePath(QStringLiteral("lost/base1.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lost).absolutePath()));
    const RestoreOutcome remade =
        BackupCatalogue::restore(backup.path, lost, folder, request.now.addSecs(120));
    ASSERT_TRUE(remade.ok) << remade.message.toStdString();
    EXPECT_EQ(fileMode(lost), 0600);
}
