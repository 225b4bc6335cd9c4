/*
 * Tests backup and restore of the program's file database under load, failure and cancellation.
 * OnlineCopy copies a live database in steps and verifies a copy. BackupJob::run takes a
 * BackupRequest (paths, time, retention, check mode, and hooks such as beforeVerify, checking,
 * cancelled and freeSpace), makes a named, checked copy in the folder, rotates old copies and
 * sweeps leftovers. BackupService runs such a job in the background and reports through finished.
 * BackupCatalogue lists, describes and restores copies, keeping the replaced file, and
 * BackupCommands wraps backup and restore for the terminal. The fixture writes 300 five-row sales
 * so a torn snapshot shows.
 */
#include "backup/BackupJob.h"
#include "backup/BackupCatalogue.h"
#include "backup/BackupCommands.h"
#include "backup/BackupService.h"
#include "backup/OnlineCopy.h"
#include "backup/SizeText.h"
#include "backup/SqliteConnection.h"
#include "core/InstallSettings.h"
#include "core/Schema.h"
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

#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace helvant;

namespace {

const QString kSales = QStringLiteral("Продажи");

// One sale of `lines` rows, all in one transaction and all marked with the sale's number.
void writeSale(Database& db, int number, int lines = 5) {
    // All rows of a sale are committed together, so a consistent copy holds either all five rows
    // of a sale or none of them.
    Transaction tx(db);
    for (int i = 0; i < lines; ++i)
        db.exec(
            QStringLiteral("INSERT INTO \"Продажи\" (\"№Продажи\", \"Дата\", \"Клиент\") VALUES (?, ?, ?)"),
            {QString::number(number), QStringLiteral("16.12.2026"), QStringLiteral("строка %1").arg(i)});
    tx.commit();
}

qint64 count(const QString& path, const QString& sql) {
    // Opens a separate Database on the file, so it reads what is on disk rather than going through
    // the fixture's connection. It returns the first column of the first row, or 0 if the query
    // failed after the expectation is recorded.
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    Database db(path, clock);
    QSqlQuery q(db.connection());
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
    return q.value(0).toLongLong();
}

// Sales whose rows were cut in two: a consistent copy has none.
qint64 tornSales(const QString& path) {
    // Counts sale numbers that do not have exactly five rows; a sale written with another lines
    // count would show up here too.
    return count(path, QStringLiteral("SELECT count(*) FROM (SELECT \"№Продажи\" FROM \"Продажи\" "
                                      "GROUP BY \"№Продажи\" HAVING count(*) <> 5)"));
}

void flipBytes(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Page 2 onwards: the header stays readable, the tables' pages turn to noise.
    for (qint64 at = 4096; at < f.size(); at += 4096 * 3) {
        // With a stride of three 4096-byte pages, 512 bytes are overwritten at 4096, 16384, 28672
        // and so on, up to the file's end.
        f.seek(at);
        f.write(QByteArray(512, '\xA5'));
    }
}

QStringList filesIn(const QString& folder) {
    // Sorted by name, so the expected lists are given in name order, and the date and time in each
    // name put them in time order.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

struct BackupFixture : ::testing::Test {
    void SetUp() override {
        // One outer transaction wraps the 300 writeSale calls, leaving 1500 sale rows with sale
        // numbers 1 to 300.
        Transaction tx(*temp.db);
        for (int n = 1; n <= 300; ++n)
            writeSale(*temp.db, n);
        tx.commit();
    }
    BackupRequest request() {
        // A fresh request each time: the live database, the backup folder and the fixture clock's
        // time, which the expected names show as 2026-12-16 10:00:00.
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
    // steps counts progress calls, and next numbers the sales posted during the copy from 1000,
    // well away from the fixture's 1 to 300.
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
    // The copy is a single file with no write-ahead log beside it.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("-wal")));
    // The copy is the database as it was when the copy began, and opens as the program's database.
    EXPECT_EQ(count(target, QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
    EXPECT_EQ(tornSales(target), 0);
    // The source took every posted sale, two per step, so after 5 steps it holds (300 + 10) * 5 =
    // 1550 rows.
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), (300 + 2 * steps) * 5);
}

TEST_F(BackupFixture, BackgroundBackupWhileTheProgramPostsSales) {
    QTemporaryDir dataDir;
    InstallSettings settings(dataDir.path());
    settings.setDatabasePath(temp.path());
    // The service reads the database path and backup folder from the settings and names copies by
    // the shared clock's time.
    BackupService service(settings, temp.clock);
    std::vector<BackupOutcome> outcomes;
    QObject::connect(&service, &BackupService::finished,
                     [&](const BackupOutcome& o) { outcomes.push_back(o); });
    ASSERT_TRUE(service.backupInBackground());
    EXPECT_FALSE(service.backupInBackground()) << "a second backup while one runs";
    int posted = 0;
    // Sales keep coming from this thread while the job runs, and processEvents runs the event loop
    // between them. The test expects exactly one outcome once isRunning turns false.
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
    // The copy holds at least the 1500 rows present when the backup began; sales posted before the
    // snapshot was taken may be in it too, but no sale may be cut in two.
    EXPECT_GE(count(expected, QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
}

TEST_F(BackupFixture, ACorruptCopyIsDetectedAndNotCounted) {
    BackupRequest first = request();
    // The good backup is dated a day earlier so its name differs from the damaged attempt's.
    first.now = first.now.addDays(-1);
    const BackupOutcome good = BackupJob::run(first);
    ASSERT_TRUE(good.ok) << good.message.toStdString();

    BackupRequest r = request();
    r.retention = {1, 0, 0}; // were the damaged copy counted, rotation would remove the good one
    // beforeVerify runs between the copy and its check, so damaging the file there makes the check
    // fail. The damaged copy is then gone, and only the good file remains in the folder.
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

// The copy taken as the program ends is only written; the next backup checks every such copy
// first, names a good one as a backup and removes a bad one.
TEST_F(BackupFixture, UnverifiedCopiesAreCheckedByTheNextBackup) {
    // A verified backup a day earlier, named 2026-12-15 10:00.
    BackupRequest first = request();
    first.now = first.now.addDays(-1);
    ASSERT_TRUE(BackupJob::run(first).ok);

    BackupRequest atEnd = request();
    // The file name gets an " unverified" suffix, and beforeVerify is never called for it.
    atEnd.unverified = true;
    atEnd.retention = {1, 0, 0}; // an unverified copy makes rotation remove nothing
    atEnd.beforeVerify = [](const QString&) {
        ADD_FAILURE() << "an unverified copy gets no check";
    };
    const BackupOutcome copied = BackupJob::run(atEnd);
    ASSERT_TRUE(copied.ok) << copied.message.toStdString();
    EXPECT_FALSE(copied.verified);
    EXPECT_EQ(QFileInfo(copied.path).fileName(), QStringLiteral("base1 2026-12-16 10-00-00 unverified.db"));
    EXPECT_EQ(filesIn(folder()), (QStringList{QStringLiteral("base1 2026-12-15 10-00-00.db"),
                                              QStringLiteral("base1 2026-12-16 10-00-00 unverified.db")}));
    // A second unverified copy, an hour older by its name and damaged, for the next backup to
    // reject.
    const QString damaged =
        QDir(folder()).filePath(QStringLiteral("base1 2026-12-16 09-00-00 unverified.db"));
    ASSERT_TRUE(QFile::copy(copied.path, damaged));
    flipBytes(damaged);

    BackupRequest next = request();
    // The next backup runs an hour later, so its name is 11-00-00; checking is called once for
    // each check it starts.
    next.now = next.now.addSecs(3600);
    int checks = 0;
    next.checking = [&] {
        ++checks;
    };
    const BackupOutcome outcome = BackupJob::run(next);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.verified);
    EXPECT_EQ(checks, 3) << "two earlier copies and the new one";
    // The good unverified copy is renamed without its suffix and listed as checked. The damaged
    // one is removed and reported as its name followed by a reason.
    EXPECT_EQ(outcome.checked, QStringList{QStringLiteral("base1 2026-12-16 10-00-00.db")});
    ASSERT_EQ(outcome.rejected.size(), 1);
    EXPECT_TRUE(outcome.rejected[0].startsWith(QStringLiteral("base1 2026-12-16 09-00-00 unverified.db: ")));
    EXPECT_EQ(filesIn(folder()), (QStringList{QStringLiteral("base1 2026-12-15 10-00-00.db"),
                                              QStringLiteral("base1 2026-12-16 10-00-00.db"),
                                              QStringLiteral("base1 2026-12-16 11-00-00.db")}));
    EXPECT_EQ(count(QDir(folder()).filePath(QStringLiteral("base1 2026-12-16 10-00-00.db")),
                    QStringLiteral("SELECT count(*) FROM \"Продажи\"")),
              300 * 5);
}

// The program's end stops a backup wherever it is: in the copy or in the check, it leaves no work
// file and no new copy, and an unverified copy it was checking stays for the next backup.
TEST_F(BackupFixture, ACancelledBackupStopsInItsCopyOrItsCheckAndLeavesNothing) {
    BackupRequest atEnd = request();
    atEnd.unverified = true;
    atEnd.now = atEnd.now.addSecs(-60);
    ASSERT_TRUE(BackupJob::run(atEnd).ok);
    const QStringList before = filesIn(folder());

    BackupRequest inCopy = request();
    // Cancelled from the start, the job stops in its copy and leaves the folder exactly as before,
    // with no work file.
    inCopy.cancelled = [] {
        return true;
    };
    BackupOutcome outcome = BackupJob::run(inCopy);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.message, QStringLiteral("Резервная копия прервана: программа закрывается"));
    EXPECT_EQ(filesIn(folder()), before);

    // Stopped as soon as a check begins: the earlier copy's check, then (with no earlier copy
    // left to check) the new copy's full one.
    for (const bool earlierCopy : {true, false}) {
        // In the first pass the earlier unverified copy is still there, so the first check is of
        // that copy, and the copy survives the cancel. In the second pass it is removed first, so
        // the first check is the new copy's full check, and cancelling it leaves the folder empty.
        if (!earlierCopy) {
            ASSERT_TRUE(QFile::remove(QDir(folder()).filePath(before.value(0))));
        }
        bool checking = false;
        BackupRequest inCheck = request();
        inCheck.check = OnlineCopy::Check::Full;
        inCheck.checking = [&] {
            checking = true;
        };
        // cancelled turns true from the moment the first check begins.
        inCheck.cancelled = [&] {
            return checking;
        };
        outcome = BackupJob::run(inCheck);
        EXPECT_TRUE(outcome.cancelled) << earlierCopy << outcome.message.toStdString();
        // A cancelled check reports nothing as checked or rejected.
        EXPECT_TRUE(outcome.checked.isEmpty() && outcome.rejected.isEmpty()) << earlierCopy;
        EXPECT_EQ(filesIn(folder()), earlierCopy ? before : QStringList()) << earlierCopy;
    }
}

TEST_F(BackupFixture, RestoreBringsBackADeletedClientAndKeepsTheReplacedFile) {
    // Client 2 is added before the backup, and the copy is expected to hold two clients, this one
    // among them.
    temp.db->exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"№\", \"Фамилия\") VALUES (2, 'Сидорова')"));
    const BackupOutcome backup = BackupJob::run(request());
    ASSERT_TRUE(backup.ok) << backup.message.toStdString();
    // After the backup the client is deleted and one more sale is posted, so the kept file will
    // differ from the copy.
    temp.db->exec(QStringLiteral("DELETE FROM \"Клиенты\" WHERE \"№\" = 2"));
    writeSale(*temp.db, 9999);

    // list reads each copy of base1 in the folder and gives its client count, sale rows, file size
    // and the time it was taken.
    const auto entries = BackupCatalogue::list(folder(), QStringLiteral("base1"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].clients, 2);
    EXPECT_EQ(entries[0].sales, 300 * 5);
    EXPECT_EQ(entries[0].size, QFileInfo(backup.path).size());
    EXPECT_EQ(entries[0].time, temp.clock.now());

    // The restore runs an hour later, so the kept file is named with 11-00-00.
    temp.clock.advanceSeconds(3600);
    // The program's connection stays open, as it does when the restore runs from the menu.
    const RestoreOutcome restored =
        BackupCatalogue::restore(backup.path, temp.path(), folder(), temp.clock.now());
    ASSERT_TRUE(restored.ok) << restored.message.toStdString();
    EXPECT_EQ(restored.keptAs,
              QDir(folder()).filePath(QStringLiteral("base1 before restore 2026-12-16 11-00-00.db")));
    // The kept file is the database as it was just before the restore: one client and 301 sales of
    // five rows.
    const BackupEntry kept = BackupCatalogue::describe(restored.keptAs);
    EXPECT_EQ(kept.clients, 1);
    EXPECT_EQ(kept.sales, 301 * 5);

    // The program's open connection already reads the restored client without reopening.
    QSqlQuery live(temp.db->connection());
    ASSERT_TRUE(live.exec(QStringLiteral("SELECT \"Фамилия\" FROM \"Клиенты\" WHERE \"№\" = 2")) &&
                live.next());
    EXPECT_EQ(live.value(0).toString(), QStringLiteral("Сидорова"));
    live.finish();
    // After reopening, the file itself holds the copy's two clients and 1500 sale rows.
    temp.reopen();
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Клиенты\"")), 2);
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
    // The kept file is no backup, which rotation would judge; the restore list offers it as kept.
    const auto listed = BackupCatalogue::list(folder(), QStringLiteral("base1"));
    ASSERT_EQ(listed.size(), 2u);
    // The kept file is listed first and marked beforeRestore, and the backup follows it.
    EXPECT_EQ(listed[0].path, restored.keptAs);
    EXPECT_TRUE(listed[0].beforeRestore);
    EXPECT_FALSE(listed[1].beforeRestore);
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
    // The backup folder lies under a plain file, so it can't be created.
    settings.setBackupDirectory(blocker + QStringLiteral("/копии"));
    BackupService service(settings, temp.clock);
    QStringList messages;
    QObject::connect(&service, &BackupService::finished,
                     [&](const BackupOutcome& o) { messages << o.message; });
    // backupAndWait returns the failed outcome, and finished is emitted exactly once, with the
    // message naming the folder.
    const BackupOutcome failed = service.backupAndWait();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Резервная копия не создана: папка «%1» недоступна для записи")
                              .arg(blocker + QStringLiteral("/копии"))});
    // The database and the earlier backup in the default folder are untouched.
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
    EXPECT_EQ(filesIn(folder()), QStringList{QFileInfo(earlier.path).fileName()});

    // A restore that can't keep the current file doesn't replace it.
    temp.db->exec(QStringLiteral("DELETE FROM \"Продажи\""));
    // Zero rows afterwards shows the backup's 1500 rows were never put in place.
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
    // An interval of 0 comes back as 1 hour, text that is not a number falls back to the default
    // 10, and the valid 3 days is taken as it is.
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
    // backupNow returns 0 on success and writes one line naming the new copy to out.
    ASSERT_EQ(BackupCommands::backupNow(settings, temp.clock, out, err), 0) << errText.toStdString();
    const QString backup =
        QDir(settings.backupDirectory()).filePath(QStringLiteral("base1 2026-12-16 10-00-00.db"));
    EXPECT_EQ(outText, QStringLiteral("Резервная копия создана: %1\n").arg(backup));

    temp.db->exec(QStringLiteral("DELETE FROM \"Продажи\""));
    temp.clock.advanceSeconds(5);
    // A missing file gives exit code 1 and a message on err. The successful restore that follows
    // prints the kept file's name, taken at the clock's 10:00:05.
    EXPECT_EQ(
        BackupCommands::restore(settings, temp.clock, QStringLiteral("/nonexistent/base1.db"), out, err), 1);
    EXPECT_EQ(errText, QStringLiteral("База данных не восстановлена: нет файла /nonexistent/base1.db\n"));
    EXPECT_EQ(BackupCommands::restore(settings, temp.clock, backup, out, err), 0);
    EXPECT_TRUE(outText.contains(QStringLiteral("base1 before restore 2026-12-16 10-00-05.db")));
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
}

namespace {

// Runs work in a child process that dies where work calls _exit, leaving what a kill would.
template <typename F> void dieIn(F&& work) {
    // The child runs work and leaves by _exit, skipping destructors and exit handlers, so only
    // what work left on disk remains. The parent waits for the child before going on.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        _exit(0);
    }
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

QString openingError(const QString& path) {
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    // Opening a Database throws DataError when it refuses a file, and its text is what the program
    // would show. An empty result means the file opened.
    try {
        Database db(path, clock);
    } catch (const DataError& e) {
        return e.text();
    }
    return QString();
}

} // namespace

TEST_F(BackupFixture, RestoreRefusesAFileTheProgramWouldNotOpenBeforeReplacingAnything) {
    const BackupOutcome good = BackupJob::run(request());
    ASSERT_TRUE(good.ok) << good.message.toStdString();
    const QString other = QDir(temp.dir.path()).filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
    };
    // Each of these cases starts from a copy of the good backup, changed by one SQL statement.
    const auto fromBackup = [&](const char* sql) {
        return [&good, sql](const QString& path) {
            ASSERT_TRUE(QFile::copy(good.path, path));
            SqliteConnection db(path, SQLITE_OPEN_READWRITE);
            ASSERT_TRUE(db.exec(sql)) << db.error().toStdString();
        };
    };
    // A user_version one above the program's schema version.
    const std::string newer = "PRAGMA user_version = " + std::to_string(Schema::currentVersion() + 1);
    const std::vector<Case> cases{
        {"newer schema", fromBackup(newer.c_str())},
        {"a field missing", fromBackup("ALTER TABLE \"Клиенты\" DROP COLUMN \"email\"")},
        {"another program's tables of the same names",
         [](const QString& path) {
             // A file made from nothing, with tables of the expected names but other columns.
             SqliteConnection db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
             ASSERT_TRUE(db.exec("CREATE TABLE \"Клиенты\" (\"№\" INTEGER); CREATE TABLE \"Продажи\" (a);"
                                 "INSERT INTO \"Клиенты\" VALUES (1)"));
         }},
    };
    QTemporaryDir dataDir;
    InstallSettings settings(dataDir.path());
    settings.setDatabasePath(temp.path());
    settings.setBackupDirectory(folder());
    for (const Case& c : cases) {
        const QString file = QDir(other).filePath(QString::fromUtf8(c.what) + QStringLiteral(".db"));
        c.make(file);
        QString outText;
        QString errText;
        QTextStream out(&outText);
        QTextStream err(&errText);
        // Each file is refused with exit code 1 and nothing on out.
        EXPECT_EQ(BackupCommands::restore(settings, temp.clock, file, out, err), 1) << c.what;
        EXPECT_EQ(outText, QString()) << c.what;
        // What the program would say on its next start, had the file been put in place.
        const QString refusal = openingError(file);
        ASSERT_FALSE(refusal.isEmpty()) << c.what;
        // The error is a first line followed by the refusal text Database itself gives, so the
        // restore judges the file as the program's start would.
        EXPECT_EQ(errText, QStringLiteral("База данных не восстановлена.\n%1\n").arg(refusal)) << c.what;
        // The live database keeps its 1500 sale rows, and no kept file is added to the folder.
        EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5) << c.what;
        EXPECT_EQ(filesIn(folder()), QStringList{QFileInfo(good.path).fileName()}) << c.what;
    }
}

TEST_F(BackupFixture, RestoreRefusesAnythingButARegularFileAtOnce) {
    const QString fifo = QDir(temp.dir.path()).filePath(QStringLiteral("pipe.db"));
    // A named pipe: opening it for reading blocks until a writer appears.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folderPath = QDir(temp.dir.path()).filePath(QStringLiteral("folder.db"));
    ASSERT_TRUE(QDir().mkpath(folderPath));
    QTemporaryDir dataDir;
    InstallSettings settings(dataDir.path());
    settings.setDatabasePath(temp.path());
    for (const QString& file : {fifo, folderPath, QStringLiteral("/dev/null")}) {
        QString outText;
        QString errText;
        QTextStream out(&outText);
        QTextStream err(&errText);
        // The restore runs on another thread, so one that opened the pipe is noticed within 20
        // seconds instead of hanging the test.
        auto done = std::async(std::launch::async,
                               [&] { return BackupCommands::restore(settings, temp.clock, file, out, err); });
        if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << file.toStdString() << ": the restore waits for a writer";
            // Let it go: every open of the pipe for reading is given a writer that closes at once.
            while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
                // A nonblocking open for writing succeeds only while a reader has the pipe open,
                // and closing it at once gives that reader end of file.
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        }
        EXPECT_EQ(done.get(), 1) << file.toStdString();
        EXPECT_EQ(errText,
                  QStringLiteral("База данных не восстановлена: %1 не является обычным файлом\n").arg(file));
        EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
        EXPECT_FALSE(QFileInfo::exists(settings.backupDirectory())) << "nothing kept, nothing written";
    }
}

TEST_F(BackupFixture, TwoRestoresInOneSecondKeepBothReplacedFilesAndTheListShowsThem) {
    const BackupOutcome backup = BackupJob::run(request());
    ASSERT_TRUE(backup.ok) << backup.message.toStdString();
    // Emptying the sales makes the two kept files tell apart: the first holds 0 sales and the
    // second the restored 1500 rows.
    temp.db->exec(QStringLiteral("DELETE FROM \"Продажи\""));
    temp.clock.advanceSeconds(5);
    const RestoreOutcome first =
        BackupCatalogue::restore(backup.path, temp.path(), folder(), temp.clock.now());
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    // The second restore in the same second would reuse the first kept name, so " (2)" is added
    // before the extension.
    const RestoreOutcome second =
        BackupCatalogue::restore(backup.path, temp.path(), folder(), temp.clock.now());
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    EXPECT_EQ(first.keptAs,
              QDir(folder()).filePath(QStringLiteral("base1 before restore 2026-12-16 10-00-05.db")));
    EXPECT_EQ(second.keptAs,
              QDir(folder()).filePath(QStringLiteral("base1 before restore 2026-12-16 10-00-05 (2).db")));
    // The database as it was before the first restore is still there.
    EXPECT_EQ(BackupCatalogue::describe(first.keptAs).sales, 0);
    EXPECT_EQ(BackupCatalogue::describe(second.keptAs).sales, 300 * 5);

    std::vector<std::pair<QString, bool>> listed;
    for (const BackupEntry& e : BackupCatalogue::list(folder(), QStringLiteral("base1")))
        listed.emplace_back(e.path, e.beforeRestore);
    // The kept files come before the backup, the second before the first.
    const std::vector<std::pair<QString, bool>> expected{
        {second.keptAs, true}, {first.keptAs, true}, {backup.path, false}};
    EXPECT_EQ(listed, expected);
}

TEST_F(BackupFixture, LeftoversOfKilledBackupsAndRestoresAreSweptByTheNextBackup) {
    const QDateTime start = temp.clock.now();
    const BackupOutcome good = BackupJob::run(request());
    ASSERT_TRUE(good.ok) << good.message.toStdString();
    // A child process must not inherit an open connection to the database.
    temp.db.reset();

    // A backup killed between its copy and its check.
    dieIn([&] {
        BackupRequest r = request();
        r.now = start.addSecs(60);
        // The 10:01 backup dies after its copy is written and before its check, leaving a .part
        // file behind.
        r.beforeVerify = [](const QString&) {
            _exit(9);
        };
        BackupJob::run(r);
    });
    // A restore killed while it keeps the current database.
    dieIn([&] {
        // The 10:02 restore dies at its first progress call while it keeps the current file. That
        // leaves the kept copy as a .part file and the live database whole.
        BackupCatalogue::restore(good.path, temp.path(), folder(), start.addSecs(120),
                                 [](int, int) { _exit(9); });
    });
    EXPECT_FALSE(QFileInfo::exists(
        QDir(folder()).filePath(QStringLiteral("base1 before restore 2026-12-16 10-02-00.db"))))
        << "a copy killed half-way under the name of a whole one";
    EXPECT_EQ(count(temp.path(), QStringLiteral("SELECT count(*) FROM \"Продажи\"")), 300 * 5);
    // Exactly two leftovers, one from each killed child.
    EXPECT_EQ(filesIn(folder()).filter(QStringLiteral(".part")).size(), 2)
        << filesIn(folder()).join(", ").toStdString();

    // Files of other names are not the backups' to sweep.
    writeFile(QDir(folder()).filePath(QStringLiteral("base2 2026-12-16 09-00-00.db.part")), "другая база");
    writeFile(QDir(folder()).filePath(QStringLiteral("notes.part")), "заметки");

    // A backup running meanwhile (in the program, while a terminal takes one) keeps its copy.
    std::promise<void> checking;
    // The promises hold the thread's backup inside its check until the main thread has run its own
    // backup.
    std::promise<void> release;
    auto checkingNow = checking.get_future();
    auto released = release.get_future().share();
    BackupOutcome running;
    // This 10:03 backup begins first and is the one that sweeps both leftovers, then waits in
    // beforeVerify with its own copy still on disk.
    std::thread other([&] {
        BackupRequest r = request();
        r.now = start.addSecs(180);
        r.beforeVerify = [&](const QString&) {
            checking.set_value();
            released.wait();
        };
        running = BackupJob::run(r);
    });
    checkingNow.wait();
    BackupRequest next = request();
    next.now = start.addSecs(240);
    // The 10:04 backup runs to its end while the other waits, and sweeps nothing.
    const BackupOutcome swept = BackupJob::run(next);
    release.set_value();
    other.join();
    ASSERT_TRUE(swept.ok) << swept.message.toStdString();
    EXPECT_TRUE(running.ok) << running.message.toStdString();
    // The backup that began first swept the leftovers; the next left the running one's copy alone.
    EXPECT_EQ(running.swept,
              (QStringList{QStringLiteral("base1 2026-12-16 10-01-00.db.part"),
                           QStringLiteral("base1 before restore 2026-12-16 10-02-00.db.part")}));
    EXPECT_EQ(swept.swept, QStringList());
    // Both new copies end under their final names, and the other base's file and the unrelated
    // .part file stay.
    EXPECT_EQ(filesIn(folder()), (QStringList{QStringLiteral("base1 2026-12-16 10-00-00.db"),
                                              QStringLiteral("base1 2026-12-16 10-03-00.db"),
                                              QStringLiteral("base1 2026-12-16 10-04-00.db"),
                                              QStringLiteral("base2 2026-12-16 09-00-00.db.part"),
                                              QStringLiteral("notes.part")}));
}

TEST_F(BackupFixture, AFullDiskIsMadeRoomOnByRotationAndTheMessageSaysWhatIsMissing) {
    // Three daily backups at 10:00, on the 13th, 14th and 15th.
    for (int daysBack = 3; daysBack >= 1; --daysBack) {
        BackupRequest r = request();
        r.now = r.now.addDays(-daysBack);
        ASSERT_TRUE(BackupJob::run(r).ok);
    }
    // The database has not changed since: a copy of it takes what each of these takes.
    const qint64 copySize =
        QFileInfo(QDir(folder()).filePath(QStringLiteral("base1 2026-12-15 10-00-00.db"))).size();
    const auto used = [&] {
        qint64 bytes = 0;
        for (const QFileInfo& f : QDir(folder()).entryInfoList(QDir::Files))
            bytes += f.size();
        return bytes;
    };
    // A disk that holds the three backups and half a fourth.
    qint64 capacity = used() + copySize / 2;
    BackupRequest r = request();
    r.retention = {2, 0, 0};
    // freeSpace replaces the disk query: free space is the fixed capacity less what the folder now
    // holds, so removing a file frees its size.
    r.freeSpace = [&](const QString& where) {
        EXPECT_EQ(where, folder());
        return capacity - used();
    };
    // With only half a copy free, the job removes old backups first, as far as keeping the last
    // two allows. The 14th and the 13th go, and the 15th and the new 16th stay.
    const BackupOutcome made = BackupJob::run(r);
    ASSERT_TRUE(made.ok) << made.message.toStdString();
    // The room made is what rotation would have freed after the backup; the newest earlier one stays.
    EXPECT_EQ(made.removed, (QStringList{QStringLiteral("base1 2026-12-14 10-00-00.db"),
                                         QStringLiteral("base1 2026-12-13 10-00-00.db")}));
    const QStringList after = {QStringLiteral("base1 2026-12-15 10-00-00.db"),
                               QStringLiteral("base1 2026-12-16 10-00-00.db")};
    EXPECT_EQ(filesIn(folder()), after);

    // Nothing more the policy lets go: nothing is removed, and the message says what is missing.
    capacity = used() + 100;
    // Keeping the last five allows removing neither of the two, so with 100 bytes free the job
    // fails. The message gives the bytes missing (copySize - 100), the copy's size, the 100 free
    // and the folder.
    r.now = r.now.addSecs(3600);
    r.retention = {5, 0, 0};
    const BackupOutcome refused = BackupJob::run(r);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message,
              QStringLiteral("Не хватает %1 на диске: резервная копия не создана (копия "
                             "займёт %2, свободно %3 в папке «%4»)")
                  .arg(sizeText(copySize - 100), sizeText(copySize), sizeText(100), folder()));
    EXPECT_EQ(filesIn(folder()), after);
}

TEST_F(BackupFixture, TerminalCommandsOnAServerDatabaseNameTheServersTools) {
    const BackupOutcome backup = BackupJob::run(request());
    ASSERT_TRUE(backup.ok) << backup.message.toStdString();
    QTemporaryDir dataDir;
    InstallSettings settings(dataDir.path());
    // Pointing the settings at a database server makes both commands refuse with the same reason,
    // which names the server's own tools.
    settings.setDatabaseServer(QStringLiteral("db.salon"), 5432, QStringLiteral("helvant"),
                               QStringLiteral("reception"));
    const QString why =
        QStringLiteral("база данных находится на сервере helvant (db.salon:5432): её резервные "
                       "копии делаются и восстанавливаются средствами сервера (pg_dump, pg_restore)");
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    EXPECT_EQ(BackupCommands::backupNow(settings, temp.clock, out, err), 1);
    EXPECT_EQ(errText, QStringLiteral("Резервная копия не создана: %1\n").arg(why));
    errText.clear();
    EXPECT_EQ(BackupCommands::restore(settings, temp.clock, backup.path, out, err), 1);
    EXPECT_EQ(errText, QStringLiteral("База данных не восстановлена: %1\n").arg(why));
    EXPECT_EQ(outText, QString());
    // Neither command touched the disk: no database file and no backup folder were created.
    EXPECT_FALSE(QFileInfo::exists(settings.databasePath()));
    EXPECT_FALSE(QFileInfo::exists(settings.backupDirectory()));
}
