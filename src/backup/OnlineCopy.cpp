#include "backup/OnlineCopy.h"

#include "backup/SqliteConnection.h"
#include "core/PrivateFiles.h"

#include <QFile>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace helvant::OnlineCopy {

namespace {

constexpr int kBusyRetries = 250;

// Copies every page of from into to, retrying while another connection holds a lock.
QString runBackup(SqliteConnection& from, SqliteConnection& to, const std::function<void(int, int)>& progress,
                  int pagesPerStep, const Cancelled& cancelled = {}) {
    sqlite3_backup* b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (b == nullptr)
        return to.error();
    int rc = SQLITE_OK;
    int retries = 0;
    do {
        if (cancelled && cancelled()) {
            sqlite3_backup_finish(b);
            return kCancelled;
        }
        rc = sqlite3_backup_step(b, pagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (++retries > kBusyRetries)
                break;
            QThread::msleep(20);
            continue;
        }
        retries = 0;
        if (progress)
            progress(sqlite3_backup_pagecount(b) - sqlite3_backup_remaining(b), sqlite3_backup_pagecount(b));
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(rc));
    return {};
}

} // namespace

QString copy(const QString& source, const QString& target, const std::function<void(int, int)>& progress,
             int pagesPerStep, const Cancelled& cancelled) {
    SqliteConnection from(source, SQLITE_OPEN_READWRITE);
    if (!from.ok())
        return QStringLiteral("не открывается база данных %1: %2").arg(source, from.error());
    // Emptied in place, never removed: its maker may hold a claim on it. Either way the copy
    // holds what the database holds: its owner's alone, as the database is.
    if (QFile::exists(target)) {
        if (!QFile::resize(target, 0) || !PrivateFiles::restrict(target))
            return QStringLiteral("не очищается файл %1").arg(target);
    } else if (!PrivateFiles::createFile(target)) {
        return QStringLiteral("не создается файл %1: %2")
            .arg(target, QString::fromLocal8Bit(std::strerror(errno)));
    }
    QFile::remove(target + QStringLiteral("-journal"));
    SqliteConnection to(target, SQLITE_OPEN_READWRITE);
    if (!to.ok())
        return QStringLiteral("не создается файл %1: %2").arg(target, to.error());
    // The copy is a new file that counts only once it is checked and renamed: it needs no
    // journal and no flush per step. The caller flushes it once it is whole.
    if (!to.exec("PRAGMA journal_mode=OFF") || !to.exec("PRAGMA synchronous=OFF"))
        return to.error();
    // One read transaction over the whole copy: every step reads the same snapshot, so writers
    // neither wait for the copy nor make it start over.
    if (!from.exec("BEGIN") || !from.exec("SELECT count(*) FROM sqlite_master"))
        return from.error();
    QString error = runBackup(from, to, progress, pagesPerStep, cancelled);
    from.exec("COMMIT");
    // The copy carries the source's WAL mark; a backup stands alone in the rollback mode.
    if (error.isEmpty() && !to.exec("PRAGMA journal_mode=DELETE"))
        error = to.error();
    return error;
}

qint64 sizeOf(const QString& path) {
    SqliteConnection db(path, SQLITE_OPEN_READONLY);
    if (!db.ok())
        return -1;
    const qint64 pages = db.integer(QStringLiteral("PRAGMA page_count"));
    const qint64 pageSize = db.integer(QStringLiteral("PRAGMA page_size"));
    return pages < 0 || pageSize < 0 ? -1 : pages * pageSize;
}

QString verify(const QString& path, Check check, const Cancelled& cancelled) {
    SqliteConnection db(path, SQLITE_OPEN_READONLY);
    if (!db.ok())
        return db.error();
    // Asked every few thousand steps of the check: a non-zero answer interrupts it.
    const auto interrupt = [](void* asked) {
        return (*static_cast<const Cancelled*>(asked))() ? 1 : 0;
    };
    if (cancelled)
        sqlite3_progress_handler(db.handle(), 10000, interrupt, const_cast<Cancelled*>(&cancelled));
    const char* pragma = check == Check::Quick ? "PRAGMA quick_check" : "PRAGMA integrity_check";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), pragma, -1, &st, nullptr) != SQLITE_OK)
        return db.error();
    QStringList problems;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (line != QLatin1String("ok"))
            problems << line;
    }
    if (rc == SQLITE_INTERRUPT)
        problems = QStringList{kCancelled};
    else if (rc != SQLITE_DONE)
        problems << db.error();
    sqlite3_finalize(st);
    return problems.join(QLatin1Char('\n'));
}

QString restore(const QString& backup, const QString& database) {
    SqliteConnection from(backup, SQLITE_OPEN_READONLY);
    if (!from.ok())
        return QStringLiteral("не открывается копия %1: %2").arg(backup, from.error());
    // A lost database is made again, its owner's alone (its -wal and -shm take the same mode).
    PrivateFiles::createFile(database);
    SqliteConnection to(database, SQLITE_OPEN_READWRITE);
    if (!to.ok())
        return QStringLiteral("не открывается база данных %1: %2").arg(database, to.error());
    return runBackup(from, to, {}, -1);
}

} // namespace helvant::OnlineCopy
