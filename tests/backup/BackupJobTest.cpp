#include "backup/BackupJob.h"
#include "backup/BackupCatalogue.h"
#include "backup/BackupCommands.h"
#include "backup/BackupService.h"
#include "backup/OnlineCopy.h"
#include "core/InstallSettings.h"
#include "core/SharedTables.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QTextStream>

using namespace helvant;

namespace {

const QString kSales = QStringLiteral("Продажи");

// One sale of `lines` rows, all in one transaction and all marked with the sale's number.
void writeSale(Database& db, int number, int lines = 5) {
    Transaction tx(db);
    for (int i = 0; i < lines; ++i)
        db.exec(
            QStringLiteral("INSERT INTO \"Продажи\" (\"№Продажи\", \"Дата\", \"Клиент\") VALUES (?, ?, ?)"),
            {QString::number(number), QStringLiteral("16.12.2026"), QStringLiteral("строка %1").arg(i)});
    tx.commit();
}

qint64 count(const QString& path, const QString& sql) {
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    Database db(path, clock);
    QSqlQuery q(db.connection());
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
    return q.value(0).toLongLong();
}

// Sales whose rows were cut in two: a consistent copy has none.
qint64 tornSales(const QString& path) {
    return count(path, QStringLiteral("SELECT count(*) FROM (SELECT \"№Продажи\" FROM \"Продажи\" "
                                      "GROUP BY \"№Продажи\" HAVING count(*) <> 5)"));
}

void flipBytes(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Page 2 onwards: the header stays readable, the tables' pages turn to noise.
    for (qint64 at = 4096; at < f.size(); at += 4096 * 3) {
        f.seek(at);
        f.write(QByteArray(512, '\xA5'));
    }
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

struct BackupFixture : ::testing::Test {
    void SetUp() override {
        Transaction tx(*temp.db);
        for (int n = 1; n <= 300; ++n)
            writeSale(*temp.db, n);
        tx.commit();
    }
    BackupRequest request() {
        BackupRequest r;
        r.databasePath = temp.path();
        r.folder = folder();
        r.now = temp.clock.now();
        return r;
    }
    QString folder() const { return QDir(temp.dir.path()).filePath(QStringLiteral("Резервные копии")); }

    TempDatabase temp;
};

} // namespace

TEST_F(BackupFixture, CopyWhileAnotherConnectionWritesIsOneConsistentSnapshot) {
    const QString target = QDir(temp.dir.path()).filePath(QStringLiteral("copy.db"));
    int steps = 0;
    int next = 1000;
    // Between every two steps of the copy the program's own connection posts two more sales.
    const QString error = OnlineCopy::copy(
        temp.path(), target,
        [&](int, int) {
            ++steps;
            writeSale(*temp.db, next++);
            writeSale(*temp.db, next++);
        },
        4);
    ASSERT_EQ(error, QString());
    ASSERT_GT(steps, 3) << "the copy must take several steps for the test to mean anything";
    EXPECT_EQ(OnlineCopy::verify(target), QString());
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("-wal")));
    // The copy is the database as it was when the copy began, and opens as the program's database.
    EXPECT_EQ(count(target, QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
    EXPECT_EQ(tornSales(target), 0);
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), (300 + 2 * steps) * 5);
}

TEST_F(BackupFixture, BackgroundBackupWhileTheProgramPostsSales) {
    QTemporaryDir dataDir;
    InstallSettings settings(dataDir.path());
    settings.setDatabasePath(temp.path());
    BackupService service(settings, temp.clock);
    std::vector<BackupOutcome> outcomes;
    QObject::connect(&service, &BackupService::finished,
                     [&](const BackupOutcome& o) { outcomes.push_back(o); });
    ASSERT_TRUE(service.backupInBackground());
    EXPECT_FALSE(service.backupInBackground()) << "a second backup while one runs";
    int posted = 0;
    while (service.isRunning()) {
        writeSale(*temp.db, 5000 + posted++);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0].ok) << outcomes[0].message.toStdString();
    const QString expected =
        QDir(settings.backupDirectory()).filePath(QStringLiteral("base1 2026-12-16 10-00-00.db"));
    EXPECT_EQ(outcomes[0].path, expected);
    EXPECT_EQ(filesIn(settings.backupDirectory()),
              QStringList{QStringLiteral("base1 2026-12-16 10-00-00.db")});
    EXPECT_EQ(tornSales(expected), 0);
    EXPECT_GE(count(expected, QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
}

TEST_F(BackupFixture, ACorruptCopyIsDetectedAndNotCounted) {
    BackupRequest first = request();
    first.now = first.now.addDays(-1);
    const BackupOutcome good = BackupJob::run(first);
    ASSERT_TRUE(good.ok) << good.message.toStdString();

    BackupRequest r = request();
    r.retention = {1, 0, 0}; // were the damaged copy counted, rotation would remove the good one
    r.beforeVerify = [](const QString& copy) {
        flipBytes(copy);
    };
    const BackupOutcome bad = BackupJob::run(r);
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(
        bad.message.startsWith(QStringLiteral("Резервная копия не создана: копия не прошла проверку")))
        << bad.message.toStdString();
    EXPECT_EQ(filesIn(folder()), QStringList{QFileInfo(good.path).fileName()});

    // A file damaged later is refused by the restore, and the database stays as it was.
    const QString damaged = QDir(folder()).filePath(QStringLiteral("base1 2026-12-16 09-00-00.db"));
    ASSERT_TRUE(QFile::copy(good.path, damaged));
    flipBytes(damaged);
    EXPECT_NE(OnlineCopy::verify(damaged), QString());
    const RestoreOutcome refused = BackupCatalogue::restore(damaged, temp.path(), folder(), temp.clock.now());
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("повреждена"))) << refused.message.toStdString();
    EXPECT_EQ(refused.keptAs, QString());
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
}

TEST_F(BackupFixture, RestoreBringsBackADeletedClientAndKeepsTheReplacedFile) {
    temp.db->exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"№\", \"Фамилия\") VALUES (2, 'Сидорова')"));
    const BackupOutcome backup = BackupJob::run(request());
    ASSERT_TRUE(backup.ok) << backup.message.toStdString();
    temp.db->exec(QStringLiteral("DELETE FROM \"Клиенты\" WHERE \"№\" = 2"));
    writeSale(*temp.db, 9999);

    const auto entries = BackupCatalogue::list(folder(), QStringLiteral("base1"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].clients, 2);
    EXPECT_EQ(entries[0].sales, 300 * 5);
    EXPECT_EQ(entries[0].size, QFileInfo(backup.path).size());
    EXPECT_EQ(entries[0].time, temp.clock.now());

    temp.clock.advanceSeconds(3600);
    // The program's connection stays open, as it does when the restore runs from the menu.
    const RestoreOutcome restored =
        BackupCatalogue::restore(backup.path, temp.path(), folder(), temp.clock.now());
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    EXPECT_EQ(restored.keptAs,
              QDir(folder()).filePath(QStringLiteral("base1 before restore 2026-12-16 11-00-00.db")));
    const BackupEntry kept = BackupCatalogue::describe(restored.keptAs);
    EXPECT_EQ(kept.clients, 1);
    EXPECT_EQ(kept.sales, 301 * 5);

    QSqlQuery live(temp.db->connection());
    ASSERT_TRUE(live.exec(QStringLiteral("SELECT \"Фамилия\" FROM \"Клиенты\" WHERE \"№\" = 2")) &&
                live.next());
    EXPECT_EQ(live.value(0).toString(), QStringLiteral("Сидорова"));
    live.finish();
    temp.reopen();
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Клиенты\"")), 2);
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
    // The kept file is no backup: rotation and the restore list leave it alone.
    EXPECT_EQ(BackupCatalogue::list(folder(), QStringLiteral("base1")).size(), 1u);
}

TEST_F(BackupFixture, AnUnwritableFolderGivesOneMessageAndLosesNothing) {
    const BackupOutcome earlier = BackupJob::run(request());
    ASSERT_TRUE(earlier.ok);
    // A folder that can't be made: its parent is a file (permissions don't stop the root user).
    const QString blocker = QDir(temp.dir.path()).filePath(QStringLiteral("disk"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dataDir;
    InstallSettings settings(dataDir.path());
    settings.setDatabasePath(temp.path());
    settings.setBackupDirectory(blocker + QStringLiteral("/копии"));
    BackupService service(settings, temp.clock);
    QStringList messages;
    QObject::connect(&service, &BackupService::finished,
                     [&](const BackupOutcome& o) { messages << o.message; });
    const BackupOutcome failed = service.backupAndWait();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Резервная копия не создана: папка «%1» недоступна для записи")
                              .arg(blocker + QStringLiteral("/копии"))});
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
    EXPECT_EQ(filesIn(folder()), QStringList{QFileInfo(earlier.path).fileName()});

    // A restore that can't keep the current file doesn't replace it.
    temp.db->exec(QStringLiteral("DELETE FROM \"Продажи\""));
    const RestoreOutcome restore = BackupCatalogue::restore(
        earlier.path, temp.path(), blocker + QStringLiteral("/копии"), temp.clock.now());
    EXPECT_FALSE(restore.ok);
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 0);
}

TEST(BackupSettings, DefaultsAndAnotherFolder) {
    QTemporaryDir dir;
    {
        InstallSettings s(dir.path());
        EXPECT_EQ(s.backupDirectory(), QDir(dir.path()).filePath(QStringLiteral("Резервные копии")));
        EXPECT_EQ(s.backupIntervalHours(), 4);
        EXPECT_EQ(s.backupKeepLast(), 10);
        EXPECT_EQ(s.backupKeepDays(), 14);
        EXPECT_EQ(s.backupKeepMonths(), 12);
    }
    {
        QSettings ini(QDir(dir.path()).filePath(QStringLiteral("helvant.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("backup/folder"), QStringLiteral("/mnt/second/копии"));
        ini.setValue(QStringLiteral("backup/interval_hours"), 0);
        ini.setValue(QStringLiteral("backup/keep_last"), QStringLiteral("много"));
        ini.setValue(QStringLiteral("backup/keep_days"), 3);
    }
    InstallSettings s(dir.path());
    EXPECT_EQ(s.backupDirectory(), QStringLiteral("/mnt/second/копии"));
    EXPECT_EQ(s.backupIntervalHours(), 1);
    EXPECT_EQ(s.backupKeepLast(), 10);
    EXPECT_EQ(s.backupKeepDays(), 3);
}

TEST_F(BackupFixture, TerminalCommandsReportWhatTheyDid) {
    QTemporaryDir dataDir;
    InstallSettings settings(dataDir.path());
    settings.setDatabasePath(temp.path());
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    ASSERT_EQ(BackupCommands::backupNow(settings, temp.clock, out, err), 0) << errText.toStdString();
    const QString backup =
        QDir(settings.backupDirectory()).filePath(QStringLiteral("base1 2026-12-16 10-00-00.db"));
    EXPECT_EQ(outText, QStringLiteral("Резервная копия создана: %1\n").arg(backup));

    temp.db->exec(QStringLiteral("DELETE FROM \"Продажи\""));
    temp.clock.advanceSeconds(5);
    EXPECT_EQ(
        BackupCommands::restore(settings, temp.clock, QStringLiteral("/nonexistent/base1.db"), out, err), 1);
    EXPECT_EQ(errText, QStringLiteral("База данных не восстановлена: нет файла /nonexistent/base1.db\n"));
    EXPECT_EQ(BackupCommands::restore(settings, temp.clock, backup, out, err), 0);
    EXPECT_TRUE(outText.contains(QStringLiteral("base1 before restore 2026-12-16 10-00-05.db")));
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
}
