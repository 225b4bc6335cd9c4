/*
 * Copies a salon's database file into an empty PostgreSQL database and then checks the copy.
 * FileToServer::run first checks the file and the server settings, then opens the file as a
 * Database and opens a named Qt connection to the server. copyAll takes an exclusive hold and
 * refuses a target that is not empty. Inside one transaction it then creates the current schema,
 * copies each table with Copy::table and re-reads both sides with Copy::compare, committing only
 * when every table matches. Any exception rolls back, the named connection is removed and the
 * exception passes on; on success the server database is opened read-only as the program opens it.
 */
#include "FileToServer.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace helvant {

namespace {

// A single fixed connection name is used so run() can remove the connection by that name once
// every handle to it is gone.
const QString kConnection = QStringLiteral("helvant-migrate-target");

QString errorOf(const QSqlQuery& q) {
    return q.lastError().text().trimmed();
}

// Runs a statement forward-only. On failure it throws DataError with the first 200 characters of
// the SQL and the driver's message, so a long schema statement does not flood the error.
QSqlQuery run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DataError(sql.left(200) + QLatin1Char('\n') + errorOf(q));
    return q;
}

// Doubles each single quote and wraps the text in quotes, so that O'Neil becomes 'O''Neil' and a
// name can go into SQL as a string literal.
QString literal(QString text) {
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QStringList quotedFields(const TableDef& def) {
    QStringList cols;
    for (const auto& f : def.fields)
        cols << Schema::quote(f.name);
    return cols;
}

// The rows of a table in the order they were added, every field as the text the program reads
// (a NULL stays apart from an empty text).
struct Reader {
    QSqlQuery q;
    // Selects only the table's fields, without the row key. The caller orders the source by rowid
    // and the target by the dialect's row-id column, so the nth row on each side should be the
    // same record.
    Reader(QSqlDatabase& db, const TableDef& def, const QString& order) : q(db) {
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                        .arg(quotedFields(def).join(QStringLiteral(", ")), Schema::quote(def.name), order)))
            throw DataError(QStringLiteral("Не удалось прочитать таблицу \"%1\".\n").arg(def.name) +
                            errorOf(q));
    }
    // A false from q.next() counts as the end of the rows only when no error is set; an error
    // while fetching is thrown rather than being taken as a short table.
    bool next() {
        if (q.next())
            return true;
        if (q.lastError().isValid())
            throw DataError(errorOf(q));
        return false;
    }
    QVariant value(int i) const { return q.value(i); }
};

// NULL is shown bare and any other value inside «», so an empty text («») and NULL read
// differently in the message.
QString shown(const QVariant& v) {
    return v.isNull() ? QStringLiteral("NULL") : QStringLiteral("«%1»").arg(v.toString());
}

class Copy {
public:
    Copy(Database& source, QSqlDatabase& target) : m_source(source), m_target(target) {}

    // Returns the number of rows copied. A table without its own key gets the SQLite rowid as an
    // extra first column, so the server rows keep the same identity and compare() can order both
    // sides alike.
    int table(const TableDef& def) {
        const SqlDialect& pg = SqlDialect::postgres();
        QStringList cols = quotedFields(def);
        // Rows keep their identity, so the order they were added in stays.
        const bool ownKey = def.autoKey;
        if (!ownKey)
            cols.prepend(pg.rowId(def));
        // One placeholder per column, counting the prepended row id when there is one.
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery insert(m_target);
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Schema::quote(def.name), cols.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", ")))))
            throw DataError(errorOf(insert));

        // Reads through the source's own connection. rowid is column 0, so field i sits at column
        // i + 1.
        QSqlQuery read(m_source.connection());
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                           .arg(quotedFields(def).join(QStringLiteral(", ")), Schema::quote(def.name))))
            throw DataError(QStringLiteral("Не удалось прочитать таблицу \"%1\".\n").arg(def.name) +
                            errorOf(read));
        int rows = 0;
        qint64 lastRow = 0;
        while (read.next()) {
            if (!ownKey)
                insert.addBindValue(read.value(0).toLongLong());
            for (std::size_t i = 0; i < def.fields.size(); ++i) {
                const FieldDef& f = def.fields[i];
                const QVariant v = read.value(static_cast<int>(i) + 1);
                // A NULL is bound as a null of the field's type, a 64-bit integer or a text, so
                // the driver sends a typed null. Every other value goes as text through the
                // dialect's boundValue.
                if (v.isNull())
                    insert.addBindValue(
                        QVariant(QMetaType(f.integer ? QMetaType::LongLong : QMetaType::QString)));
                else
                    insert.addBindValue(pg.boundValue(def, f, v.toString()));
            }
            // Rows count from 1 in the message, so rows + 1 is the row that failed.
            if (!insert.exec())
                throw DataError(QStringLiteral("Не удалось перенести запись %1 таблицы \"%2\".\n")
                                    .arg(rows + 1)
                                    .arg(def.name) +
                                errorOf(insert));
            // Rows arrive in rowid order, so the last row read holds the highest rowid copied.
            lastRow = read.value(0).toLongLong();
            ++rows;
        }
        // Without this check, an error while fetching would look like the end of the table and
        // leave the copy short.
        if (read.lastError().isValid())
            throw DataError(errorOf(read));
        // Also called for an empty table; lastRow is then 0 and only sqlite_sequence and the
        // server's maximum count.
        continueNumbering(def, lastRow);
        return rows;
    }

    // Every text of every row must be equal, in the same order.
    void compare(const TableDef& def) {
        Reader from(m_source.connection(), def, QStringLiteral("rowid"));
        Reader to(m_target, def, SqlDialect::postgres().rowId(def));
        // Both readers advance in step.
        for (int row = 1;; ++row) {
            const bool a = from.next();
            const bool b = to.next();
            // When the file still has a row and the server has none, a is true and the server
            // holds fewer rows ("меньше"); the other way round it holds more.
            if (a != b)
                throw DataError(QStringLiteral("Таблица \"%1\": в базе на сервере %2 записей, чем в файле")
                                    .arg(def.name, a ? QStringLiteral("меньше") : QStringLiteral("больше")));
            if (!a)
                return;
            for (std::size_t i = 0; i < def.fields.size(); ++i) {
                const QVariant x = from.value(static_cast<int>(i));
                const QVariant y = to.value(static_cast<int>(i));
                // Both nullness and text must match; comparing text alone would take NULL and an
                // empty text as equal.
                if (x.isNull() != y.isNull() || x.toString() != y.toString())
                    throw DataError(
                        QStringLiteral("Таблица \"%1\", запись %2, поле \"%3\": в файле %4, на сервере %5")
                            .arg(def.name)
                            .arg(row)
                            .arg(def.fields[i].name, shown(x), shown(y)));
            }
        }
    }

private:
    // The database goes on numbering after the copied rows, and never reuses a key the file
    // gave out once (SQLite remembers the highest in sqlite_sequence).
    void continueNumbering(const TableDef& def, qint64 lastRow) {
        const SqlDialect& pg = SqlDialect::postgres();
        // For an auto-keyed table, sqlite_sequence can exceed every row left. If rows up to 120
        // were made and 110 to 120 were deleted, lastRow is 109 but seq is 120, so highest becomes
        // 120.
        qint64 highest = lastRow;
        if (def.autoKey) {
            QSqlQuery q(m_source.connection());
            q.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
            q.addBindValue(def.name);
            // A failed query, or a table with no entry in sqlite_sequence, leaves highest
            // unchanged.
            if (q.exec() && q.next())
                highest = std::max(highest, q.value(0).toLongLong());
        }
        // The server's own maximum is taken as well; coalesce gives 0 for an empty table.
        QSqlQuery max = run(m_target, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                          .arg(pg.rowId(def), Schema::quote(def.name)));
        if (max.next())
            highest = std::max(highest, max.value(0).toLongLong());
        // With no rows and no sequence entry there is nothing to set, so setval is skipped.
        if (highest <= 0)
            return;
        // The sequence belongs to the first field when the table has its own key, else to the
        // dialect's row-id column. pg_get_serial_sequence takes the quoted table name and the
        // column name as string literals.
        const QString column = def.autoKey ? def.fields.front().name : pg.rowId(def);
        run(m_target, QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), %3)")
                          .arg(literal(Schema::quote(def.name)), literal(column))
                          .arg(highest));
    }

    Database& m_source;
    QSqlDatabase& m_target;
};

// The exclusive hold and the emptiness check come before the transaction starts. The schema, the
// copy and the comparison all run inside it, so any failure leaves none of them on the server.
void copyAll(const FileToServer& job, const DatabaseLocation& server, Database& source,
             QSqlDatabase& target) {
    const SqlDialect& pg = SqlDialect::postgres();
    // Held alone, while every program holds it shared: the copy never starts while a program works
    // on the database, nor a program while the copy writes.
    if (QSqlQuery alone = run(target, pg.holdExclusively()); !alone.next() || !alone.value(0).toBool())
        throw DataError(
            QStringLiteral("С базой данных «%1» работает программа: перенос идёт, только когда она "
                           "закрыта. Ничего не изменено.")
                .arg(server.description()));
    if (!pg.holdsNothing(target))
        throw DataError(
            QStringLiteral("База данных на сервере не пуста: перенос идёт только в пустую базу данных. "
                           "Ничего не изменено."));
    if (!target.transaction())
        throw DataError(target.lastError().text());
    try {
        // The migration lock is the first statement in the transaction, ahead of every schema
        // statement.
        run(target, pg.migrationLock());
        // The schema is built from version 0 up to the current version and that version is then
        // stored, so the server starts at the same version as the upgraded file.
        QStringList schema = Schema::upgradeStatements(Schema::current(), 0, Schema::currentVersion(), pg);
        schema << pg.storeSchemaVersion(Schema::currentVersion());
        for (const QString& sql : schema)
            run(target, sql);
        Copy copy(source, target);
        for (const TableDef& def : Schema::tables()) {
            // The sale's baskets are each connection's own on the server: nothing to carry over.
            if (pg.perConnection(def))
                continue;
            const int rows = copy.table(def);
            if (job.progress)
                job.progress(def.name, rows);
        }
        // Comparison starts only after every table is copied and still runs inside the
        // transaction, so it reads the rows just inserted.
        for (const TableDef& def : Schema::tables())
            if (!pg.perConnection(def))
                copy.compare(def);
    } catch (...) {
        // Any failure, including a mismatch found by compare, rolls back and rethrows the same
        // exception.
        target.rollback();
        throw;
    }
    if (!target.commit())
        throw DataError(QStringLiteral("Не удалось сохранить перенесённые данные.\n") +
                        target.lastError().text());
}

} // namespace

// The file must exist and the location must name a server before anything is opened.
void FileToServer::run(const QString& file, const DatabaseLocation& server, const Clock& clock) const {
    if (!QFileInfo(file).isFile())
        throw DataError(
            QStringLiteral("Файл базы данных «%1» не найден.").arg(QDir::toNativeSeparators(file)));
    if (!server.isServer())
        throw DataError(
            QStringLiteral("В настройках не указана база данных на сервере (database/driver=QPSQL)."));
    // Opened as the program opens it: a file of an older version is brought up to date first.
    Database source(file, clock);
    {
        // The inner block ends target's lifetime before removeDatabase at the end, since Qt
        // removes a connection cleanly only when no handle to it is left.
        QSqlDatabase target = QSqlDatabase::addDatabase(SqlDialect::postgres().driver(), kConnection);
        target.setHostName(server.host);
        target.setPort(server.port);
        target.setDatabaseName(server.name);
        target.setUserName(server.user);
        target.setPassword(server.password);
        try {
            if (!target.open())
                throw DataError(
                    QStringLiteral("Не удалось открыть базу данных «%1».\n").arg(server.description()) +
                    target.lastError().text().trimmed());
            copyAll(*this, server, source, target);
        } catch (...) {
            target.close();
            // The handle is emptied before removeDatabase so no handle still refers to the
            // connection.
            target = QSqlDatabase();
            QSqlDatabase::removeDatabase(kConnection);
            throw;
        }
        target.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
    // The program's own opening of the result: its check of tables and fields.
    Database check(server, clock, Database::Access::ReadOnly);
}

} // namespace helvant
