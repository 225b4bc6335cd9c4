#include "core/Database.h"

#include "core/DeliveredContent.h"
#include "core/Schema.h"
#include "core/TextFold.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace helvant {

namespace {

QAtomicInt g_connectionCounter;

QString driverText(const QSqlError& e) {
    const QString t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("Ошибка базы данных") : t;
}

// hv_prefix(value, foldedPrefix): 1 when value starts with the prefix, ignoring letter case for
// every alphabet (SQLite's own LIKE folds only ASCII).
void prefixFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* value = sqlite3_value_text(argv[0]);
    const auto* prefix = sqlite3_value_text(argv[1]);
    if (value == nullptr || prefix == nullptr) {
        sqlite3_result_int(ctx, prefix != nullptr && *prefix == 0 ? 1 : 0);
        return;
    }
    sqlite3_result_int(ctx, TextFold::startsWithFoldedUtf8(value, sqlite3_value_bytes(argv[0]), prefix,
                                                           sqlite3_value_bytes(argv[1]))
                                ? 1
                                : 0);
}

// hv_fold(value): the value with letter case folded, for case-blind equality.
void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* value = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    if (value == nullptr) {
        sqlite3_result_null(ctx);
        return;
    }
    const int len = sqlite3_value_bytes16(argv[0]) / 2;
    const QString folded = TextFold::fold(QString(reinterpret_cast<const QChar*>(value), len));
    sqlite3_result_text16(ctx, folded.utf16(), static_cast<int>(folded.size() * 2), SQLITE_TRANSIENT);
}

} // namespace

Database::Database(const QString& path, const Clock& clock, Access access)
    : m_path(path), m_clock(clock), m_access(access) {
    m_connectionName = QStringLiteral("helvant-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    const bool exists = QFileInfo::exists(path);
    if (!exists && readOnly())
        throw DataError(QStringLiteral("Файл базы данных %1 не найден").arg(path));
    if (exists) {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            throw DataError(
                QStringLiteral("Не удается открыть файл базы данных %1: %2").arg(path, probe.errorString()));
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    if (readOnly())
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!m_db.open())
        throw DataError(driverText(m_db.lastError()));
    try {
        registerFunctions();
        configure();
        if (exists) {
            verifyExisting();
        } else {
            createFresh();
            m_created = true;
        }
    } catch (...) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        if (!exists) {
            // Nothing half-made is left behind for the next start to trip over.
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
        }
        throw;
    }
}

Database::~Database() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Database::registerFunctions() {
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DataError(QStringLiteral("Драйвер базы данных не поддерживается"));
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    if (sqlite3_create_function_v2(h, "hv_prefix", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   prefixFunction, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "hv_fold", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                                   foldFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DataError(QString::fromUtf8(sqlite3_errmsg(h)));
}

void Database::configure() {
    // The first statement reads the file header: a file that is not a database fails here.
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("PRAGMA schema_version")))
            throw DataError(driverText(q.lastError()));
    }
    if (readOnly()) {
        exec(QStringLiteral("PRAGMA query_only=ON"));
        return;
    }
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA synchronous=FULL"));
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
}

void Database::exec(const QString& sql, const QVariantList& values) {
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        throw DataError(driverText(q.lastError()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DataError(driverText(q.lastError()));
}

int Database::userVersion() {
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        throw DataError(driverText(q.lastError()));
    return q.value(0).toInt();
}

void Database::createFresh() {
    Transaction tx(*this);
    migrate(0);
    DeliveredContent::write(*this);
    tx.commit();
}

void Database::verifyExisting() {
    const int version = userVersion();
    if (version > Schema::currentVersion())
        throw DataError(QStringLiteral("База данных создана более новой версией программы (версия схемы %1)")
                            .arg(version));
    // A read-only connection reads an older file as it is; the program upgrades it at its start.
    if (version > 0 && version < Schema::currentVersion() && !readOnly()) {
        Transaction tx(*this);
        migrate(version);
        tx.commit();
    }
    const QStringList present = m_db.tables();
    for (const auto& def : Schema::tables())
        if (!present.contains(def.name))
            throw DataError(QStringLiteral("Таблица \"%1\" не найдена в базе данных").arg(def.name));
}

void Database::migrate(int fromVersion) {
    // Ordered steps; each brings the file from version k to k + 1.
    if (fromVersion < 1) {
        for (const auto& def : Schema::tables()) {
            QStringList cols;
            for (std::size_t i = 0; i < def.fields.size(); ++i) {
                const auto& f = def.fields[i];
                QString col = Schema::quote(f.name) +
                              (f.integer ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
                if (i == 0 && def.autoKey)
                    col += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
                cols << col;
            }
            exec(QStringLiteral("CREATE TABLE %1 (%2)")
                     .arg(Schema::quote(def.name), cols.join(QStringLiteral(", "))));
        }
        const struct {
            const char* table;
            const char* fields;
        } indexes[] = {
            {"Продажи", "\"Дата\""},
            {"Продажи", "\"№Продажи\""},
            {"СоставПродаж", "\"Дата\", \"№Продажи\""},
            {"Журнал", "\"Дата\", \"Время\""},
            {"ДвижениеТоваров", "\"Дата\""},
            {"РаботаАдминистраторов", "\"ДатаВход\""},
            {"Абонементы", "\"№Абонемента\""},
            {"Абонементы", "\"ДействуетДо\""},
            {"Абонементы", "\"Клиент\""},
            {"Клиенты", "\"№_абон\""},
            {"Клиенты", "\"№_Карты\""},
            {"Список товаров", "\"ШтрихКод\""},
            {"Настойки соляриев", "\"№\""},
            {"Солярии", "\"№\""},
            {"ИнформацияДляСброса", "\"№\""},
        };
        int k = 0;
        for (const auto& ix : indexes)
            exec(QStringLiteral("CREATE INDEX \"ix_%1\" ON %2 (%3)")
                     .arg(++k)
                     .arg(Schema::quote(QString::fromUtf8(ix.table)), QString::fromUtf8(ix.fields)));
    }
    if (fromVersion < 2) {
        // The client list is sorted by any of its name columns at a click on the title.
        for (const char* field : {"Фамилия", "Имя", "Отчество"})
            exec(QStringLiteral("CREATE INDEX IF NOT EXISTS \"ix_clients_%1\" ON \"Клиенты\" (\"%1\")")
                     .arg(QString::fromUtf8(field)));
    }
    exec(QStringLiteral("PRAGMA user_version = %1").arg(Schema::currentVersion()));
}

void Database::beginTransaction() {
    if (m_transactionDepth == 0) {
        if (!m_db.transaction())
            throw DataError(driverText(m_db.lastError()));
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
        touchAll();
        throw DataError(QStringLiteral("Операция отменена: один из её шагов не выполнен"));
    }
    if (!m_db.commit()) {
        const QString text = driverText(m_db.lastError());
        m_db.rollback();
        touchAll();
        throw DataError(text);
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
    // Cursors may hold rows that no longer exist.
    touchAll();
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
