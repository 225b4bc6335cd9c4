/*
 * Screen tests for backups and restores. Each test drives BackupService directly (tick,
 * backupAndWait, prepareEnd, waitForIdle) while advancing the fixture's clock, then checks three
 * things: the copies in the backup folder, the status label's text and tooltip, and the restore
 * dialog's table. Because the clock's time goes into every file name, expected names can be
 * written out exactly. The fixture waits for the service to be idle before each test body, so the
 * start-up copy always exists first.
 */
#include "backup/BackupService.h"
#include "backup/OnlineCopy.h"
#include "backup/SizeText.h"
#include "backup/ui/BackupStatusLabel.h"
#include "backup/ui/RestoreDialog.h"
#include "core/Database.h"

#include "support/Printers.h"
#include "support/ProgramFixture.h"
#include "support/ScreenFixture.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QSqlQuery>
#include <QTableWidget>

using namespace helvant;

namespace {

// The start-up stages are stopped: their writes (the pass catalogue, the journal's days) would
// count as changes whenever a slow machine let them run between a backup and the program's end.
class BackupScreens : public ScreenFixture {
protected:
    // Without this wait the start-up backup could still be running when a test body lists or
    // counts the copies.
    void prepare() override { program->backupService().waitForIdle(); }
    QString folder() const { return settings->backupDirectory(); }
    QStringList backups() const {
        // The names carry their date and time, so sorting by name puts the dated copies oldest
        // first.
        return QDir(folder()).entryList({QStringLiteral("base1 *.db")}, QDir::Files, QDir::Name);
    }
    qint64 clients() {
        QSqlQuery q(ctx().db.connection());
        // This is EXPECT and not ASSERT because the helper returns a value. A failed query is
        // still reported, and the invalid QVariant then reads as 0.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM \"Клиенты\"")) && q.next());
        return q.value(0).toLongLong();
    }
    // The tooltip carries the full message. The panel text is what must fit the panel's width.
    QString statusTip() { return program->backupStatus().toolTip(); }
};

} // namespace

// The start-up copy is named by the clock's 10:00:00. An empty string from verify means the check
// found nothing wrong.
TEST_F(BackupScreens, StartTakesAVerifiedBackupAndTheStatusBarSaysSo) {
    EXPECT_EQ(backups(), QStringList{QStringLiteral("base1 2026-12-16 10-00-00.db")});
    EXPECT_EQ(OnlineCopy::verify(QDir(folder()).filePath(backups().value(0))), QString());
    EXPECT_EQ(program->backupStatus().text(), QStringLiteral("Резервная копия: 16.12.2026 10:00:00"));
    // 4 * 3600 * 1000 = 14,400,000 ms, so a backup every four hours.
    EXPECT_EQ(program->backupService().timer()->interval(), 4 * 3600 * 1000);
    EXPECT_TRUE(program->backupService().timer()->isActive());

    // A tick of the timer later, a second one; while it is checked, the panel says so.
    QStringList shown;
    // The checking signal is emitted while the new copy is verified, so the label text read here
    // is what the panel shows during that check.
    QObject::connect(&program->backupService(), &BackupService::checking,
                     [&] { shown << program->backupStatus().text(); });
    // Four hours on, the clock reads 14:00:00, which names the second copy. tick() is called
    // directly rather than waiting for the timer.
    clock.advanceSeconds(4 * 3600);
    program->backupService().tick();
    // The copy and its check finish after tick() returns, so the files are counted only once the
    // service stops running.
    ASSERT_TRUE(waitUntil([&] { return !program->backupService().isRunning(); }));
    EXPECT_EQ(backups().size(), 2);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Резервная копия: проверяется")});
    EXPECT_EQ(program->backupStatus().text(), QStringLiteral("Резервная копия: 16.12.2026 14:00:00"));

    // The program ends on a day that changed nothing since: no copy. A change, and the end takes
    // its copy, unchecked, while the window goes; the next backup checks it and gives it the
    // backup's name.
    clock.advanceSeconds(60);
    // At 14:01 nothing has changed since the 14:00 copy, so no copy is planned for the end.
    program->backupService().prepareEnd();
    EXPECT_FALSE(program->backupService().backupAtEnd());
    // This insert is a change after the last backup, so closing the window now takes an end copy.
    ctx().db.exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"№\", \"Фамилия\") VALUES (2, 'Сидорова')"));
    window().close();
    // The end copy is written while the window goes; waiting for idle makes it present before the
    // folder is listed.
    program->backupService().waitForIdle();
    EXPECT_EQ(backups().size(), 3);
    EXPECT_TRUE(backups().contains(QStringLiteral("base1 2026-12-16 14-01-00 unverified.db")))
        << backups().join(", ").toStdString();
    clock.advanceSeconds(60);
    // At 14:02 this backup checks the end copy and drops " unverified" from its name, which leaves
    // four dated copies in time order.
    program->backupService().backupAndWait();
    EXPECT_EQ(backups(), (QStringList{QStringLiteral("base1 2026-12-16 10-00-00.db"),
                                      QStringLiteral("base1 2026-12-16 14-00-00.db"),
                                      QStringLiteral("base1 2026-12-16 14-01-00.db"),
                                      QStringLiteral("base1 2026-12-16 14-02-00.db")}));
}

TEST_F(BackupScreens, AFailureShowsInTheStatusBarAndTheProgramGoesOn) {
    // A plain file where the folder should be makes the backup folder unwritable.
    const QString blocker = QDir(dir.path()).filePath(QStringLiteral("not-a-folder"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The setting is changed after start-up, and the failure message names this path, so the next
    // tick uses it.
    settings->setBackupDirectory(blocker);
    clock.advanceSeconds(3600);
    program->backupService().tick();
    program->backupService().waitForIdle();
    const QString message =
        QStringLiteral("Резервная копия не создана: папка «%1» недоступна для записи").arg(blocker);
    EXPECT_EQ(statusTip(), message);
    EXPECT_TRUE(prompt.errors.isEmpty()) << "no message box for a backup";
    // The text fits its panel.
    const auto& label = program->backupStatus();
    // The label's text, measured in the label's own font, must be no wider than the label.
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.width());
}

TEST_F(BackupScreens, AFullDiskSaysInTheStatusBarHowMuchSpaceIsMissing) {
    // The start-up copy's size gives the expected shortfall below.
    const qint64 copySize = QFileInfo(QDir(folder()).filePath(backups().value(0))).size();
    // Every free-space query now reports 0 bytes, so the whole copy size is missing.
    program->backupService().setFreeSpace([](const QString&) { return qint64(0); });
    clock.advanceSeconds(3600);
    program->backupService().tick();
    program->backupService().waitForIdle();
    // With 0 bytes free, the missing amount equals the copy's size as sizeText formats it.
    const QString missing = QStringLiteral("Не хватает %1 на диске").arg(sizeText(copySize));
    EXPECT_TRUE(statusTip().startsWith(missing + QStringLiteral(": резервная копия не создана")))
        << statusTip().toStdString();
    EXPECT_TRUE(program->backupStatus().text().contains(missing))
        << program->backupStatus().text().toStdString();
    EXPECT_EQ(backups().size(), 1) << "the only backup stays";
}

TEST_F(BackupScreens, RestoreFromTheMenuBringsBackADeletedClient) {
    QAction* item = window().findChild<QAction*>(QStringLiteral("RestoreBackup"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Восстановить из резервной копии…"));
    EXPECT_TRUE(item->isEnabled());

    // Client 2 is added and backed up at 10:10, then deleted, so only the newest copy holds two
    // clients.
    ctx().db.exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"№\", \"Фамилия\") VALUES (2, 'Сидорова')"));
    clock.advanceSeconds(600);
    program->backupService().backupAndWait();
    ctx().db.exec(QStringLiteral("DELETE FROM \"Клиенты\" WHERE \"№\" = 2"));
    ASSERT_EQ(clients(), 1);

    RestoreDialog& dialog = program->restoreDialog();
    // reload rescans the folder. Row 0 is the newest copy and is selected; column 3 shows its
    // client count, 2 here and 1 in the start-up copy.
    dialog.reload();
    QTableWidget* list = dialog.list();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("16.12.2026 10:10:00"));
    EXPECT_TRUE(list->item(0, 1)->text().endsWith(QStringLiteral("КБ")));
    EXPECT_EQ(list->item(0, 2)->text(), QStringLiteral("0"));
    EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("2"));
    EXPECT_EQ(list->item(1, 3)->text(), QStringLiteral("1"));
    EXPECT_EQ(list->currentRow(), 0);

    // Saying No changes nothing.
    prompt.answer = false;
    dialog.restoreSelected();
    EXPECT_EQ(clients(), 1);
    EXPECT_EQ(prompt.questions.size(), 1);

    prompt.answer = true;
    clock.advanceSeconds(60);
    // The window is shown so the test can see the restore close it.
    window().show();
    dialog.restoreSelected();
    ASSERT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('\n').toStdString();
    EXPECT_EQ(clients(), 2);
    // Before replacing the database, the restore keeps it as a "before restore" copy stamped
    // 10:11:00.
    EXPECT_TRUE(QFile::exists(
        QDir(folder()).filePath(QStringLiteral("base1 before restore 2026-12-16 10-11-00.db"))));
    ASSERT_EQ(prompt.infos.size(), 1);
    EXPECT_TRUE(prompt.infos[0].contains(QStringLiteral("запустите её снова")));
    EXPECT_FALSE(window().isVisible()) << "the program ends after a restore";
    // The replaced database is offered too, should the restore have been a mistake.
    dialog.reload();
    // (Beside the copy taken as the program ended, not checked yet.)
    program->backupService().waitForIdle();
    dialog.reload();
    ASSERT_EQ(list->rowCount(), 4);
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("16.12.2026 10:11:00 (до восстановления)"));
    EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("1"));
    EXPECT_EQ(list->item(1, 0)->text(), QStringLiteral("16.12.2026 10:11:00 (не проверена)"));
    EXPECT_EQ(list->item(1, 3)->text(), QStringLiteral("2"));
}

// The database file is deleted outright, and the restore still brings back the last copy.
TEST_F(BackupScreens, ALostDatabaseComesBackFromTheLastBackup) {
    ctx().db.exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"№\", \"Фамилия\") VALUES (2, 'Сидорова')"));
    clock.advanceSeconds(600);
    program->backupService().backupAndWait();
    const QString base = settings->databasePath();
    ASSERT_TRUE(QFile::remove(base));

    RestoreDialog& dialog = program->restoreDialog();
    dialog.reload();
    ASSERT_EQ(dialog.list()->currentRow(), 0);
    dialog.restoreSelected();
    ASSERT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('\n').toStdString();
    ASSERT_EQ(prompt.infos.size(), 1);
    // With no database left, there is no former base to mention in the message.
    EXPECT_FALSE(prompt.infos[0].contains(QStringLiteral("Прежняя база")));
    // Destroying the program leaves the restored file to be opened afresh by a standalone
    // Database, as a next start would.
    program.reset();

    // The next start finds the salon as it was at the backup.
    ManualClock later(clock.now().addSecs(60));
    Database db(base, later);
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"Фамилия\" FROM \"Клиенты\" WHERE \"№\" = 2")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Сидорова"));
    // The restored database passes the same check as a backup.
    EXPECT_EQ(OnlineCopy::verify(base), QString());
}
