#include "core/Database.h"

#include "core/Decimal.h"
#include "core/DeliveredContent.h"
#include "core/NameOrder.h"
#include "core/Plural.h"
#include "core/Schema.h"
#include "core/SqlBind.h"
#include "core/SqlDialect.h"
#include "core/TableChanges.h"
#include "core/TextFold.h"
#include "core/WorkFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>
#include <stdexcept>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace helvant {

namespace {

QAtomicInt g_connectionCounter;

QString driverText(const QSqlError& e) {
    const QString t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("Ошибка базы данных") : t;
}

// hv_prefix(value, foldedPrefix): 1 when value starts with the prefix, ignoring letter case for
// every alphabet (SQLite's own LIKE folds only ASCII). Texts are measured by their length, never
// by a terminating zero: a prefix that begins with U+0000 is no empty prefix.
void prefixFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* value = sqlite3_value_text(argv[0]);
    const auto* prefix = sqlite3_value_text(argv[1]);
    if (value == nullptr || prefix == nullptr) {
        sqlite3_result_int(ctx, prefix != nullptr && sqlite3_value_bytes(argv[1]) == 0 ? 1 : 0);
        return;
    }
    sqlite3_result_int(ctx, TextFold::startsWithFoldedUtf8(value, sqlite3_value_bytes(argv[0]), prefix,
                                                           sqlite3_value_bytes(argv[1]))
                                ? 1
                                : 0);
}

// hv_fold(value): the value with letter case folded, for case-blind equality. UTF-8 both ways:
// a UTF-16 result that begins with U+FEFF or U+FFFE would be read as a byte-order mark.
void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* value = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (value == nullptr) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray folded =
        TextFold::fold(SqlBind::fromUtf8(QByteArrayView(value, sqlite3_value_bytes(argv[0])))).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// hv_numcmp(a, b): -1, 0 or 1 as the number a compares with the number b, both decimal texts;
// NULL when either is no number.
void numberCompareFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* a = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* b = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const auto result =
        a == nullptr || b == nullptr
            ? std::nullopt
            : Decimal::compareTexts(
                  std::string_view(a, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))),
                  std::string_view(b, static_cast<std::size_t>(sqlite3_value_bytes(argv[1]))));
    if (result)
        sqlite3_result_int(ctx, *result);
    else
        sqlite3_result_null(ctx);
}

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DataError(QStringLiteral("Драйвер базы данных не поддерживается"));
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The connection's own functions and collation, and the strict reading of identifiers: a name in
// double quotes that is not a field must fail, not read back as a text equal to the name.
void prepareConnection(const QSqlDatabase& db) {
    sqlite3* h = handleOf(db);
    if (sqlite3_create_function_v2(h, "hv_prefix", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   prefixFunction, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "hv_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldFunction,
                                   nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "hv_numcmp", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   numberCompareFunction, nullptr, nullptr, nullptr) != SQLITE_OK ||
        NameOrder::registerCollation(h) != SQLITE_OK ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr)) != SQLITE_OK ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int*>(nullptr)) != SQLITE_OK)
        throw DataError(QString::fromUtf8(sqlite3_errmsg(h)));
}

// What failed, in a sentence naming the file, then the reason.
DataError failure(const QString& sentence, const QString& file, const QString& reason) {
    const QString first = sentence.arg(QDir::toNativeSeparators(file));
    return DataError(reason.isEmpty() ? first : first + QLatin1Char('\n') + reason);
}

// Runs one step of the opening; its error is told as the step's failure.
template <typename F> void step(const QString& sentence, const QString& file, F&& work) {
    try {
        std::forward<F>(work)();
    } catch (const DataError& e) {
        throw failure(sentence, file, e.text());
    }
}

// Whether this program may write the file or folder. A file marked read-only is refused even
// where the operating system would let this user write it anyway.
bool writable(const QFileInfo& info) {
    // The owner, group and other bits as the file carries them (the "user" bits follow whoever runs us).
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite) != 0;
}

void requireWritable(const QString& path) {
    const QFileInfo file(path);
    for (const QString& p : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        const QFileInfo info(p);
        if (info.exists() && !writable(info))
            throw failure(QStringLiteral("Файл базы данных «%1» доступен только для чтения: программа не "
                                         "сможет сохранять в нём данные."),
                          p, QString());
    }
    const QFileInfo folder(file.absolutePath());
    if (!writable(folder))
        throw failure(QStringLiteral("Папка базы данных «%1» доступна только для чтения: программа не сможет "
                                     "сохранять данные."),
                      folder.absoluteFilePath(), QString());
}

// The name a new file is built under beside its real one ("base1.db.Ab12Cd.new"); the random
// part is QTemporaryFile's.
const QString kNewFileTemplate = QStringLiteral(".XXXXXX.new");

// Removes what first starts killed while they built the file left beside it: the files named as
// kNewFileTemplate names them, with their journals, that no start in the making claims.
void sweepKilledStarts(const QString& path) {
    const QFileInfo info(path);
    const QDir folder(info.absolutePath());
    static const QRegularExpression random(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QString head = info.fileName() + QLatin1Char('.');
    const QString tail = kNewFileTemplate.mid(kNewFileTemplate.lastIndexOf(QLatin1Char('.')));
    const QString journal = QStringLiteral("-journal");
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QString file = name.endsWith(journal) ? name.chopped(journal.size()) : name;
        if (!file.startsWith(head) || !file.endsWith(tail) ||
            !random.match(file.mid(head.size(), file.size() - head.size() - tail.size())).hasMatch())
            continue;
        WorkFile::removeAbandoned(folder.filePath(file));
    }
}

const QString kCannotOpen = QStringLiteral("Не удалось открыть базу данных «%1».");

} // namespace

Database::Database(const QString& path, const Clock& clock, Access access)
    : Database(DatabaseLocation::file(path), clock, access) {}

Database::Database(const DatabaseLocation& location, const Clock& clock, Access access, TimeSource time)
    : m_location(location), m_dialect(location.isServer() ? &SqlDialect::postgres() : &SqlDialect::sqlite()),
      m_path(location.isServer() ? QString() : location.path), m_clock(clock), m_serverClock(clock),
      m_followsServer(location.isServer() && time == TimeSource::Server), m_access(access),
      m_changes(std::make_unique<TableChanges>()) {
    // A program that forgot to complete the schema would create a database without its tables.
    if (!Schema::installed())
        throw std::logic_error("the schema's parts must be installed before a database opens");
    m_connectionName = QStringLiteral("helvant-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    try {
        if (location.isServer())
            openServer();
        else
            openFile();
    } catch (...) {
        closeConnection();
        throw;
    }
}

void Database::openFile() {
    const QString& path = m_path;
    if (!readOnly())
        sweepKilledStarts(path);
    const bool exists = QFileInfo::exists(path);
    if (!exists && readOnly())
        throw failure(QStringLiteral("Файл базы данных «%1» не найден."), path, QString());
    if (!exists)
        createFile();
    if (!readOnly())
        requireWritable(path);
    step(kCannotOpen, path, [&] { openConnection(path); });
    bool empty = false;
    step(QStringLiteral("Файл «%1» не читается как база данных."), path, [&] { empty = holdsNothing(); });
    if (empty && !readOnly()) {
        // A zero-byte file: nothing to lose, so the new content goes straight in.
        step(QStringLiteral("Не удалось создать базу данных «%1»."), path, [&] { writeContent(); });
        m_created = true;
    }
    step(kCannotOpen, path, [&] { configure(); });
    step(QStringLiteral("База данных «%1» не подходит этой программе."), path,
         [&] { verifyExisting(schemaVersion()); });
}

void Database::openServer() {
    const QString where = m_location.description();
    step(kCannotOpen, where, [&] { connectServer(); });
    // Before anything is read or written: a database a file is being copied into is left alone.
    if (m_access == Access::Station && !takeProgramLock())
        throw DataError(copyInProgressText(m_location));
    int version = 0;
    step(kCannotOpen, where, [&] { version = schemaVersion(); });
    if (!readOnly() && version == 0) {
        step(QStringLiteral("Не удалось создать базу данных «%1»."), where, [&] {
            // Two programs starting together on an empty database: one creates, the other waits
            // for it and then finds the content made.
            Transaction tx(*this);
            execAll({m_dialect->migrationLock()});
            if (schemaVersion() == 0) {
                if (!holdsNothing())
                    throw DataError(QStringLiteral("В базе данных есть таблицы другой программы"));
                migrate(0);
                DeliveredContent::write(*this);
                m_created = true;
            }
            tx.commit();
            version = schemaVersion();
        });
    }
    step(kCannotOpen, where, [&] {
        if (readOnly())
            execAll(m_dialect->readOnlyStatements());
    });
    step(QStringLiteral("База данных «%1» не подходит этой программе."), where,
         [&] { verifyExisting(version); });
    step(kCannotOpen, where, [&] { listenForChanges(); });
}

void Database::listenForChanges() {
    const QString channel = m_dialect->changeChannel();
    // A thread without an event loop (a worker's connection) would never read the notices.
    if (channel.isEmpty() || readOnly() || QThread::currentThread()->eventDispatcher() == nullptr)
        return;
    QSqlDriver* driver = m_db.driver();
    // The driver stays the same across reconnections; only its subscriptions end with a session.
    if (!m_hearsDriver) {
        QObject::connect(driver, &QSqlDriver::notification, m_changes.get(),
                         [this, channel](const QString& name, QSqlDriver::NotificationSource source,
                                         const QVariant& payload) {
                             // This connection's own writes have marked its cursors already.
                             if (name == channel && source == QSqlDriver::OtherSource)
                                 changedElsewhere(payload.toString());
                         });
        m_hearsDriver = true;
    }
    if (!driver->subscribeToNotification(channel))
        throw statementFailed(QString(), driver->lastError());
}

void Database::changedElsewhere(const QString& table) {
    touch(table);
    emit m_changes->changed(table);
}

void Database::connectServer() {
    if (!m_db.isValid()) {
        m_db = QSqlDatabase::addDatabase(m_dialect->driver(), m_connectionName);
        m_db.setHostName(m_location.host);
        m_db.setPort(m_location.port);
        m_db.setDatabaseName(m_location.name);
        m_db.setUserName(m_location.user);
        m_db.setPassword(m_location.password);
        // A server that doesn't answer is given up after a while rather than waited for without
        // end, and over a network a connection that went silent is found out.
        m_db.setConnectOptions(QStringLiteral(
            "connect_timeout=10;keepalives=1;keepalives_idle=30;keepalives_interval=10;keepalives_count=3"));
    }
    if (!m_db.open())
        throw DataError(driverText(m_db.lastError()));
    // The server lists the session under the station's name (bound, so no name can reach the
    // connection's other options).
    QSqlQuery name(m_db);
    if (!name.prepare(QStringLiteral("SELECT set_config('application_name', ?, false)")))
        throw DataError(driverText(name.lastError()));
    name.addBindValue(m_location.stationName());
    if (!name.exec())
        throw DataError(driverText(name.lastError()));
    if (m_followsServer)
        measureServerClock();
}

void Database::measureServerClock() {
    QSqlQuery q(m_db);
    const qint64 before = m_clock.now().toMSecsSinceEpoch();
    if (!q.exec(QStringLiteral("SELECT CAST(extract(epoch FROM clock_timestamp()) * 1000 AS bigint)")) ||
        !q.next())
        throw DataError(driverText(q.lastError()));
    const qint64 after = m_clock.now().toMSecsSinceEpoch();
    m_serverClock.setOffset(q.value(0).toLongLong() - (before + (after - before) / 2));
}

bool Database::takeProgramLock() {
    QSqlQuery q(m_db);
    if (!q.exec(m_dialect->holdShared()) || !q.next())
        throw failure(kCannotOpen, m_location.description(), driverText(q.lastError()));
    m_holdsProgramLock = q.value(0).toBool();
    return m_holdsProgramLock;
}

QString Database::copyInProgressText(const DatabaseLocation& location) {
    return QStringLiteral("В базу данных «%1» сейчас переносятся данные из файла (helvant-migrate). "
                          "Запустите программу, когда перенос закончится.")
        .arg(location.description());
}

Database::~Database() {
    closeConnection();
}

void Database::openConnection(const QString& file) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(file);
    if (readOnly())
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!m_db.open())
        throw DataError(driverText(m_db.lastError()));
    prepareConnection(m_db);
}

void Database::closeConnection() {
    if (!m_db.isValid())
        return;
    m_statements.clear();
    // Let go at once, so a copy onto the server started right after the last program ends is not
    // refused while the server is still ending this session.
    if (m_holdsProgramLock && !m_lost) {
        QSqlQuery release(m_db);
        release.exec(m_dialect->releaseShared());
    }
    m_holdsProgramLock = false;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::createFile() {
    const QString sentence = QStringLiteral("Не удалось создать базу данных «%1».");
    const QFileInfo info(m_path);
    if (!writable(QFileInfo(info.absolutePath())))
        throw failure(sentence, m_path, QStringLiteral("Папка недоступна для записи"));
    // Built under a name of its own, so nobody ever opens a half-made file.
    QString temp;
    {
        QTemporaryFile claim(info.absoluteFilePath() + kNewFileTemplate);
        claim.setAutoRemove(false);
        if (!claim.open())
            throw failure(sentence, m_path, claim.errorString());
        // The owner's alone, as the temporary file is made: the journal, -wal and -shm files the
        // engine makes beside it take the same mode.
        claim.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        temp = claim.fileName();
    }
    // Held until the file has its name, so the sweep of another start leaves it alone.
    const WorkFile::Claim building(temp);
    if (!building.held())
        throw failure(sentence, m_path, building.error());
    const auto removeTemp = [&] {
        closeConnection();
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    try {
        step(sentence, m_path, [&] {
            openConnection(temp);
            exec(QStringLiteral("PRAGMA synchronous=FULL"));
            writeContent();
            closeConnection();
        });
    } catch (...) {
        removeTemp();
        throw;
    }
    // Moved into place only when the name is still free: a file another copy of the program made
    // meanwhile is left alone and used instead.
    switch (WorkFile::moveIntoPlace(temp, m_path)) {
    case WorkFile::Move::Done:
        m_created = true;
        return;
    case WorkFile::Move::TargetExists:
        removeTemp();
        return;
    case WorkFile::Move::Failed:
        break;
    }
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    removeTemp();
    throw failure(sentence, m_path, reason);
}

bool Database::holdsNothing() {
    return m_dialect->holdsNothing(m_db);
}

QString Database::storageOrder(const QString& table) const {
    const TableDef* def = Schema::find(table);
    if (def == nullptr)
        throw DataError(QStringLiteral("Таблица \"%1\" не найдена в базе данных").arg(table));
    return m_dialect->rowId(*def);
}

qint64 Database::rowsWritten() {
    if (m_location.isServer() || !m_db.isOpen())
        return -1;
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT total_changes()")) && q.next() ? q.value(0).toLongLong() : -1;
}

bool Database::hasTable(const QString& table) {
    // A table each connection has for itself is made at its first use: a connection that never
    // sells never pays for it.
    if (const TableDef* def = Schema::find(table); def != nullptr && m_dialect->perConnection(*def)) {
        if (!m_madeForConnection.contains(table)) {
            exec(m_dialect->perConnectionTable(*def));
            m_madeForConnection.insert(table);
        }
        return true;
    }
    if (m_tableNames.isEmpty()) {
        requireConnection();
        try {
            m_tableNames = m_dialect->tableNames(m_db);
        } catch (const DataError&) {
            if (lostNow())
                throw notConnected(QString());
            throw;
        }
    }
    return m_tableNames.contains(table);
}

std::shared_ptr<QSqlQuery> Database::prepare(const QString& sql, bool& ok) {
    requireConnection();
    const bool keep = m_dialect->keepsPreparedStatements();
    if (keep) {
        if (const auto it = m_statements.constFind(sql); it != m_statements.constEnd()) {
            ok = true;
            return *it;
        }
    }
    auto q = std::make_shared<QSqlQuery>(m_db);
    // A server's driver reads a forward-only result one row per message; a list of row
    // identities comes far faster whole.
    q->setForwardOnly(!keep);
    ok = q->prepare(sql);
    if (ok && keep) {
        constexpr int kKept = 200;
        if (m_statements.size() >= kKept)
            m_statements.clear();
        m_statements.insert(sql, q);
    }
    return q;
}

std::shared_ptr<QSqlQuery> Database::run(const QString& sentence, const QString& sql,
                                         const QVariantList& values) {
    bool ok = false;
    std::shared_ptr<QSqlQuery> q;
    try {
        q = prepare(sql, ok);
    } catch (const DataError& e) {
        throw DataError(sentence.isEmpty() ? e.text() : sentence + QLatin1Char('\n') + e.text());
    }
    if (!ok)
        throw statementFailed(sentence, q->lastError());
    for (int i = 0; i < values.size(); ++i)
        SqlBind::bind(*q, i, values[i]);
    if (!q->exec())
        throw statementFailed(sentence, q->lastError());
    return q;
}

void Database::writeContent() {
    Transaction tx(*this);
    migrate(0);
    DeliveredContent::write(*this);
    tx.commit();
}

void Database::configure() {
    // Reads the file through a memory map instead of copying each page through a system call:
    // counting a large list walks thousands of pages. The mapped pages are the file's own and
    // are given back to the system whenever it needs them.
    exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
    if (readOnly()) {
        execAll(m_dialect->readOnlyStatements());
        return;
    }
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
}

void Database::exec(const QString& sql, const QVariantList& values) {
    requireConnection();
    QSqlQuery q(m_db);
    if (values.isEmpty() && m_dialect->runsUnboundUnprepared()) {
        if (!q.exec(sql))
            throw statementFailed(QString(), q.lastError());
        touchAll();
        return;
    }
    if (!q.prepare(sql))
        throw statementFailed(QString(), q.lastError());
    for (int i = 0; i < values.size(); ++i)
        SqlBind::bind(q, i, values[i]);
    if (!q.exec())
        throw statementFailed(QString(), q.lastError());
    touchAll();
}

void Database::execAll(const QStringList& statements) {
    for (const QString& sql : statements)
        if (!sql.isEmpty())
            exec(sql);
}

int Database::schemaVersion() {
    return m_dialect->schemaVersion(m_db);
}

void Database::verifyExisting(int version) {
    if (version > Schema::currentVersion())
        throw DataError(QStringLiteral("База данных создана более новой версией программы (версия схемы %1)")
                            .arg(version));
    // A read-only connection reads an older file as it is; the program upgrades it at its start.
    if (version > 0 && version < Schema::currentVersion() && !readOnly())
        migrate(version);
    // What the file must hold: everything up to its version, which is ours after the upgrade.
    const int holds = readOnly() && version > 0 ? version : Schema::currentVersion();
    QHash<QString, QStringList> allColumns = m_dialect->allColumnNames(m_db);
    const QStringList present = allColumns.keys();
    for (const auto& def : Schema::tables()) {
        if (def.since > holds || m_dialect->perConnection(def))
            continue;
        if (!present.contains(def.name))
            throw DataError(QStringLiteral("Таблица \"%1\" не найдена в базе данных").arg(def.name));
        const QStringList& columns = allColumns[def.name];
        for (const auto& field : def.fields)
            if (field.since <= holds && !columns.contains(field.name))
                throw DataError(
                    QStringLiteral("Поле \"%1\" не найдено в таблице \"%2\"").arg(field.name, def.name));
    }
    m_tableNames = present;
}

// One transaction per version, each under the engine's migration lock: a step another program
// made meanwhile is not made again, and a failed step leaves the database at the version before.
void Database::migrate(int fromVersion) {
    for (int v = fromVersion + 1; v <= Schema::currentVersion(); ++v) {
        Transaction tx(*this);
        execAll({m_dialect->migrationLock()});
        if (schemaVersion() < v) {
            for (const IndexDef& index : Schema::current().indexes)
                if (index.since == v && index.unique)
                    refuseDuplicates(index);
            execAll(Schema::upgradeStatements(Schema::current(), v - 1, v, *m_dialect));
            execAll(m_dialect->storeSchemaVersion(v));
        }
        tx.commit();
    }
}

// A unique index that data written before it would break is not made: the rows that repeat are
// listed, and the upgrade stops until they are put right.
void Database::refuseDuplicates(const IndexDef& index) {
    if (m_dialect->createIndex(index).isEmpty() || !hasTable(index.table))
        return;
    QStringList columns;
    for (const QString& field : index.fields)
        columns << Schema::quote(field);
    const QString list = columns.join(QStringLiteral(", "));
    constexpr int kShown = 20;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("SELECT %1, count(*) FROM %2 GROUP BY %1 HAVING count(*) > 1 ORDER BY %1 LIMIT %3")
                .arg(list, Schema::quote(index.table))
                .arg(kShown + 1)))
        throw statementFailed(QString(), q.lastError());
    QStringList repeated;
    while (q.next()) {
        QStringList values;
        const int count = static_cast<int>(index.fields.size());
        for (int i = 0; i < count; ++i)
            values << SqlBind::text(q.value(i));
        repeated << QStringLiteral("%1 (%2)").arg(
            values.join(QStringLiteral(", ")), countText(q.value(count).toLongLong(), QStringLiteral("раз"),
                                                         QStringLiteral("раза"), QStringLiteral("раз")));
    }
    if (repeated.isEmpty())
        return;
    QString more;
    if (repeated.size() > kShown) {
        repeated.removeLast();
        more = QStringLiteral("\n… и другие");
    }
    QStringList names;
    for (const QString& field : index.fields)
        names << QStringLiteral("«%1»").arg(field);
    throw DataError(
        QStringLiteral("В таблице «%1» повторяются значения полей %2, которые должны быть разными:\n%3%4\n"
                       "Исправьте или удалите повторяющиеся записи и запустите программу снова.")
            .arg(index.table, names.join(QStringLiteral(", ")), repeated.join(QLatin1Char('\n')), more));
}

void Database::beginTransaction() {
    if (m_transactionDepth == 0) {
        requireConnection();
        if (!m_db.transaction())
            throw statementFailed(QString(), m_db.lastError());
        m_rollbackOnly = false;
    }
    ++m_transactionDepth;
}

void Database::commitTransaction() {
    if (m_transactionDepth == 0)
        return;
    --m_transactionDepth;
    if (m_transactionDepth > 0)
        return;
    if (m_rollbackOnly) {
        m_db.rollback();
        rolledBack();
        throw DataError(QStringLiteral("Операция отменена: один из её шагов не выполнен"));
    }
    if (!m_db.commit()) {
        const DataError error = statementFailed(
            QStringLiteral("Не удалось сохранить изменения в базе данных."), m_db.lastError());
        m_db.rollback();
        rolledBack();
        throw error;
    }
}

void Database::rollbackTransaction() {
    if (m_transactionDepth == 0)
        return;
    --m_transactionDepth;
    if (m_transactionDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_db.rollback();
    rolledBack();
}

void Database::rolledBack() {
    // Cursors may hold rows that no longer exist, and a table made for this connection inside the
    // transaction is gone with it (making one again is harmless).
    touchAll();
    m_madeForConnection.clear();
}

QString Database::connectionLostText() const {
    return QStringLiteral("Нет связи с сервером базы данных «%1»").arg(m_location.description());
}

DataError Database::notConnected(const QString& sentence) const {
    const QString reason =
        QStringLiteral("Нет связи с сервером базы данных «%1»: ничего не сохранено. Программа "
                       "подключится к нему снова сама, как только он ответит.")
            .arg(m_location.description());
    return DataError(sentence.isEmpty() ? reason : sentence + QLatin1Char('\n') + reason);
}

void Database::requireConnection() const {
    if (m_lost)
        throw notConnected(QString());
}

bool Database::lostNow() {
    if (m_lost)
        return true;
    if (!m_db.isValid() || !m_dialect->connectionBroken(m_db))
        return false;
    m_lost = true;
    m_statements.clear();
    // The driver watches the closed socket for notices until the connection is closed; its number
    // may go to another file meanwhile, and a closed socket reads as ready without end.
    if (QSqlDriver* driver = m_db.driver())
        for (QSocketNotifier* notifier : driver->findChildren<QSocketNotifier*>())
            notifier->setEnabled(false);
    if (m_lostListener)
        m_lostListener();
    return true;
}

DataError Database::statementFailed(const QString& sentence, const QSqlError& error) {
    if (lostNow())
        return notConnected(sentence);
    const QString reason = driverText(error);
    return DataError(sentence.isEmpty() ? reason : sentence + QLatin1Char('\n') + reason,
                     error.nativeErrorCode());
}

bool Database::checkConnection() {
    return !lostNow();
}

int Database::serverSocket() {
    return m_db.isValid() && !m_lost ? m_dialect->serverSocket(m_db) : -1;
}

void Database::reconnect() {
    if (!m_lost)
        return;
    m_statements.clear();
    m_db.close();
    m_holdsProgramLock = false;
    try {
        connectServer();
        // Only a copy onto the server holds it otherwise, and only while the database is empty:
        // it lets go as soon as it finds this one is not, so a later attempt gets it.
        if (m_access == Access::Station && !takeProgramLock())
            throw notConnected(QString());
    } catch (const DataError&) {
        m_db.close();
        throw;
    }
    // Whatever the lost session held is gone with it: its transaction (rolled back by the
    // server), its prepared statements and its own tables.
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    m_lost = false;
    m_madeForConnection.clear();
    try {
        if (readOnly())
            execAll(m_dialect->readOnlyStatements());
        // Cursors on them may have been opened before: they must be there when they next read.
        for (const auto& def : Schema::tables())
            if (m_dialect->perConnection(def))
                hasTable(def.name);
        // What the other stations wrote meanwhile went untold: every cursor reads afresh below.
        listenForChanges();
    } catch (const DataError&) {
        if (!lostNow())
            throw;
        throw notConnected(QString());
    }
    touchAll();
}

void Database::runTransaction(const std::function<void()>& work) {
    const bool outermost = m_transactionDepth == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(*this);
            work();
            tx.commit();
            return;
        } catch (const DataError& e) {
            // Inside another transaction the whole of that one must run again, not this part.
            if (!outermost || attempt == 2 || !e.worthRetrying())
                throw;
        }
    }
}

void Database::holdUntilCommit(qint64 key) {
    execAll({m_dialect->transactionLock(key)});
}

Transaction::Transaction(Database& db) : m_db(db) {
    m_db.beginTransaction();
}

Transaction::~Transaction() {
    if (!m_done)
        m_db.rollbackTransaction();
}

void Transaction::commit() {
    m_done = true;
    m_db.commitTransaction();
}

} // namespace helvant
