#pragma once

#include "core/NameOrder.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace helvant {

// A plain SQLite connection for the backup's own work on a file, closed on every path. The
// backup opens these on whatever thread it runs; the program's Qt connection stays its own.
class SqliteConnection {
public:
    SqliteConnection(const QString& path, int flags) {
        m_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (m_db != nullptr) {
            sqlite3_busy_timeout(m_db, 5000);
            // The client name indexes are kept in the program's own order: checking them needs it.
            NameOrder::registerCollation(m_db);
        }
    }
    ~SqliteConnection() { sqlite3_close_v2(m_db); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3* handle() const { return m_db; }
    QString error() const {
        return m_db != nullptr ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    }
    // A statement whose rows the caller does not need; false with error() set on failure.
    bool exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The first column of the first row as an integer; -1 when the statement fails.
    qint64 integer(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        qint64 v = -1;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

} // namespace helvant
