#include "core/Database.h"
#include "core/Decimal.h"
#include "core/Params.h"
#include "core/Schema.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

using namespace helvant;

namespace {

int count(Database& db, const QString& table, const Filter& filter = Filter()) {
    Table t(db, table);
    t.setFilter(filter);
    return t.recordCount();
}

QString readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll().toHex());
}

} // namespace

TEST(Database, FirstStartWritesTheDeliveredContent) {
    TempDatabase t;
    Database& db = *t.db;
    EXPECT_TRUE(db.created());
    EXPECT_EQ(Schema::tables().size(), 22u);

    Params params(db);
    EXPECT_EQ(params.read(QStringLiteral("colsol")), QStringLiteral("9"));
    EXPECT_EQ(params.read(QStringLiteral("refield1")), QStringLiteral("рубли"));
    EXPECT_EQ(params.read(QStringLiteral("baud2")), QStringLiteral("38400"));
    EXPECT_FALSE(params.read(QStringLiteral("n_com2")).isEmpty());
    EXPECT_TRUE(params.read(QStringLiteral("pass")).isEmpty());
    EXPECT_TRUE(params.read(QStringLiteral("mcod")).isEmpty());
    for (const char* key : {"N4", "N12", "N3", "B4", "N13", "N18"})
        EXPECT_TRUE(params.rightOpen(QString::fromUtf8(key))) << key;
    EXPECT_FALSE(params.rightOpen(QStringLiteral("N15")));

    for (const char* table : {"Настойки соляриев", "Солярии", "ИнформацияДляСброса"})
        EXPECT_EQ(count(db, QString::fromUtf8(table)), 16) << table;
    EXPECT_EQ(count(db, QStringLiteral("Контактные данные"),
                    Filter::equal(QStringLiteral("Кто"), QStringLiteral("Дилер"))),
              1);
    EXPECT_EQ(count(db, QStringLiteral("Список групп товаров"),
                    Filter::equal(QStringLiteral("Название_группы"), QStringLiteral("Абонементы"))),
              1);
    EXPECT_EQ(count(db, QStringLiteral("СписокКонтрСумм"),
                    Filter::equal(QStringLiteral("сумма"), QStringLiteral("0"))),
              1);

    Table clients(db, QStringLiteral("Клиенты"));
    clients.first();
    EXPECT_EQ(clients.recordCount(), 1);
    EXPECT_EQ(clients.fieldInt(QStringLiteral("№")), 1);
    EXPECT_EQ(clients.field(QStringLiteral("Потрачено")), QStringLiteral("0"));

    Table journal(db, QStringLiteral("Журнал"));
    journal.setFilter(Filter::equal(QStringLiteral("Дата"), QStringLiteral("16.12.2026")));
    journal.setSort(QStringLiteral("Время"));
    journal.first();
    EXPECT_EQ(journal.recordCount(), 42);
    EXPECT_EQ(journal.field(QStringLiteral("Время")), QStringLiteral("07:00"));
    EXPECT_TRUE(journal.locate(QStringLiteral("Время"), QStringLiteral("10:00")));
    journal.last();
    EXPECT_EQ(journal.field(QStringLiteral("Время")), QStringLiteral("20:40"));

    Table lamps(db, QStringLiteral("Настойки соляриев"));
    lamps.first();
    EXPECT_EQ(lamps.fieldInt(QStringLiteral("Время работы ламп мин")), 0);
    EXPECT_EQ(lamps.field(QStringLiteral("Дата замены ламп")), QStringLiteral("16.12.2026"));
}

TEST(Database, ReopeningKeepsDataAndDoesNotRewriteContent) {
    TempDatabase t;
    {
        Params params(*t.db);
        params.write({{QStringLiteral("colsol"), QStringLiteral("12")},
                      {QStringLiteral("refield1"), QStringLiteral("KZT")}});
    }
    t.clock.set(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
    t.reopen();
    EXPECT_FALSE(t.db->created());
    Params params(*t.db);
    EXPECT_EQ(params.bedCount(), 12);
    EXPECT_TRUE(params.kzt());
    EXPECT_EQ(count(*t.db, QStringLiteral("Клиенты")), 1);
    EXPECT_EQ(count(*t.db, QStringLiteral("Журнал")), 42); // no second helping of delivered content
}

TEST(Database, AnOlderFileIsUpgradedInPlace) {
    TempDatabase t;
    auto indexes = [&] {
        QStringList names;
        QSqlQuery q(t.db->connection());
        q.exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Клиенты'"));
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    auto version = [&] {
        QSqlQuery q(t.db->connection());
        q.exec(QStringLiteral("PRAGMA user_version"));
        q.next();
        return q.value(0).toInt();
    };
    EXPECT_EQ(version(), Schema::currentVersion());
    ASSERT_TRUE(indexes().contains(QStringLiteral("ix_clients_Фамилия")));

    // Make it look like a file written by the first version, with a client of its own.
    for (const char* ix : {"ix_clients_Фамилия", "ix_clients_Имя", "ix_clients_Отчество"})
        t.db->exec(QStringLiteral("DROP INDEX \"%1\"").arg(QString::fromUtf8(ix)));
    t.db->exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES ('Иванова')"));
    t.db->exec(QStringLiteral("PRAGMA user_version = 1"));
    EXPECT_EQ(version(), 1);
    EXPECT_FALSE(indexes().contains(QStringLiteral("ix_clients_Фамилия")));
    t.reopen();
    EXPECT_EQ(version(), Schema::currentVersion());
    EXPECT_TRUE(indexes().contains(QStringLiteral("ix_clients_Фамилия")));
    EXPECT_TRUE(indexes().contains(QStringLiteral("ix_clients_Отчество")));
    EXPECT_EQ(count(*t.db, QStringLiteral("Клиенты")), 2);
}

TEST(Database, RefusesBadFilesAndLeavesThemUntouched) {
    QTemporaryDir dir;
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));

    // Not a database at all.
    const QString garbage = dir.filePath(QStringLiteral("garbage.db"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QString before = readAll(garbage);
    try {
        Database db(garbage, clock);
        FAIL() << "a file of garbage was accepted";
    } catch (const DataError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(readAll(garbage), before);

    // A database that lacks one of our tables.
    const QString partial = dir.filePath(QStringLiteral("partial.db"));
    { Database db(partial, clock); }
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(partial);
        ASSERT_TRUE(raw.open());
        QSqlQuery(raw).exec(QStringLiteral("DROP TABLE \"Продажи\""));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    try {
        Database db(partial, clock);
        FAIL() << "a database without Продажи was accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Таблица \"Продажи\" не найдена в базе данных"));
    }
    // Still missing: nothing was repaired.
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw2"));
    raw.setDatabaseName(partial);
    ASSERT_TRUE(raw.open());
    EXPECT_FALSE(raw.tables().contains(QStringLiteral("Продажи")));
    raw.close();
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw2"));
}

TEST(Database, TransactionRollsBackUnlessCommitted) {
    TempDatabase t;
    Database& db = *t.db;
    Table sales(db, QStringLiteral("Продажи"));
    Table lines(db, QStringLiteral("СоставПродаж"));
    try {
        Transaction tx(db);
        sales.insert();
        sales.setField(QStringLiteral("№Продажи"), QStringLiteral("1"));
        sales.post();
        lines.insert();
        lines.setField(QStringLiteral("Нет такого поля"), QStringLiteral("x"));
        tx.commit();
        FAIL() << "a missing field was accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Поле \"Нет такого поля\" не найдено в таблице \"СоставПродаж\""));
    }
    sales.first();
    EXPECT_EQ(sales.recordCount(), 0);

    // An inner step that fails spoils the whole operation even if the outer one commits.
    {
        Transaction outer(db);
        sales.insert();
        sales.setField(QStringLiteral("№Продажи"), QStringLiteral("2"));
        sales.post();
        { Transaction inner(db); }
        EXPECT_THROW(outer.commit(), DataError);
    }
    EXPECT_EQ(count(db, QStringLiteral("Продажи")), 0);

    {
        Transaction tx(db);
        sales.insert();
        sales.setField(QStringLiteral("№Продажи"), QStringLiteral("3"));
        sales.post();
        tx.commit();
    }
    EXPECT_EQ(count(db, QStringLiteral("Продажи")), 1);
}

TEST(Params, InterpretationsOfTheSettingsRecord) {
    EXPECT_TRUE(Params::isKzt(QStringLiteral("KZT")));
    EXPECT_FALSE(Params::isKzt(QStringLiteral("kzt")));
    EXPECT_FALSE(Params::isKzt(QStringLiteral("рубли")));
    EXPECT_TRUE(Params::isRightOpen(QStringLiteral("0")));
    for (const char* v : {"1", "", " 0", "00"})
        EXPECT_FALSE(Params::isRightOpen(QString::fromUtf8(v))) << v;
    EXPECT_EQ(Params::bedCountOf(QStringLiteral("16")), 16);
    EXPECT_THROW(Params::bedCountOf(QString()), NumberFormatError);
    EXPECT_THROW(Params::bedCountOf(QStringLiteral("девять")), NumberFormatError);

    TempDatabase t;
    Params params(*t.db);
    EXPECT_THROW(params.read(QStringLiteral("nosuch")), DataError);
    params.write(QStringLiteral("pass"), QString());
    EXPECT_EQ(params.read(QStringLiteral("pass")), QString());
}
