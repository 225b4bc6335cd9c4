/*
 * Exercises the database layer from end to end: a new file and its delivered content, reopening,
 * upgrades from older schema versions, refusal of damaged or unfit files without changing them,
 * concurrent and killed first starts, transactions, and the settings record. Tests that concern
 * both engines are parameterised over the embedded file and PostgreSQL, and the rest shape SQLite
 * files directly. The helpers reach a file through a separate Qt connection named "raw". Its
 * QSqlDatabase handle goes out of scope before removeDatabase is called, which is the order Qt
 * needs.
 */
#include "core/Database.h"
#include "core/Decimal.h"
#include "core/NameOrder.h"
#include "core/Params.h"
#include "core/Schema.h"
#include "core/Table.h"
#include "core/WorkFile.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace helvant;

namespace {

// Counts the rows a filter selects through a new Table, so no cursor state is shared with the
// caller.
int count(Database& db, const QString& table, const Filter& filter = Filter()) {
    Table t(db, table);
    t.setFilter(filter);
    return t.recordCount();
}

QString readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // The file's bytes as hex, for comparing a file before and after an open; a file that cannot
    // be opened reads as empty text.
    return QString::fromLatin1(f.readAll().toHex());
}

// Runs statements on a file through a connection of its own, as another program would; one
// that knows the program's name order can also build the client name indexes.
void rawExec(const QString& path, const QStringList& statements, bool knowsNameOrder = false) {
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        if (knowsNameOrder) {
            // The QSQLITE driver returns its sqlite3* inside the QVariant; registering the
            // collation on it is what lets CREATE INDEX statements that use the program's name
            // order run.
            const QVariant handle = raw.driver()->handle();
            ASSERT_EQ(NameOrder::registerCollation(*static_cast<sqlite3* const*>(handle.constData())),
                      SQLITE_OK);
        }
        for (const QString& sql : statements) {
            QSqlQuery q(raw);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// Every table and index with its definition, as the file holds them.
QStringList schemaOf(QSqlDatabase& db) {
    QStringList out;
    QSqlQuery q(db);
    // sqlite_ internal entries are skipped, and the order is fixed by type and name, so two files
    // with the same definitions give equal lists whatever order they were created in.
    q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                          "ORDER BY type, name"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ') +
                   q.value(2).toString();
    return out;
}

QStringList schemaOf(const QString& path) {
    QStringList out;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path);
        // The open is not checked: a file that fails to open just gives an empty list, which then
        // differs from any expected schema.
        raw.open();
        out = schemaOf(raw);
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return out;
}

// Overwrites a page from the middle of the table's data with garbage, as a failing disk would.
void damageTable(const QString& path, const QString& table) {
    int root = 0;
    int pageSize = 0;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        // The rootpage column of sqlite_master gives the page where the table's b-tree starts.
        q.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"));
        q.addBindValue(table);
        ASSERT_TRUE(q.exec() && q.next());
        root = q.value(0).toInt();
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        pageSize = q.value(0).toInt();
        // The query is finished before close so the connection is not in use when it is removed.
        q.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page n starts at (n - 1) * pageSize.
    ASSERT_TRUE(f.seek(qint64(root - 1) * pageSize));
    const QByteArray page = f.read(pageSize);
    auto byte = [&](int i) {
        return static_cast<unsigned char>(page[i]);
    };
    // In the SQLite file format 0x05 marks an interior table b-tree page, which the root has only
    // when the table is larger than one page.
    ASSERT_EQ(byte(0), 0x05) << "the table should span several pages";
    // Bytes 3 and 4 hold the cell count, big-endian; on an interior page the cell pointer array
    // starts at byte 12, two bytes per cell. With 10 cells, middle = 12 + 2 * 5 = 22.
    const int cells = byte(3) << 8 | byte(4);
    const int middle = 12 + 2 * (cells / 2);
    const int cell = byte(middle) << 8 | byte(middle + 1);
    // An interior cell starts with the 4-byte number of its left child page, whose rows are the
    // ones destroyed.
    const int child = byte(cell) << 24 | byte(cell + 1) << 16 | byte(cell + 2) << 8 | byte(cell + 3);
    ASSERT_TRUE(f.seek(qint64(child - 1) * pageSize));
    // Only the child page is filled with 0xff and the root is left whole, so the table still opens
    // and only a read through it can fail.
    f.write(QByteArray(pageSize, '\xff'));
}

// Runs on the embedded file and on a PostgreSQL database.
class DatabaseOn : public ::testing::TestWithParam<Engine> {};

} // namespace

// The schema is put together from the shared tables and what each subsystem adds: a table named
// by two of them, a field named twice, or an index on something no table holds would only show
// when a database is created or upgraded.
TEST(SchemaParts, NameEveryTableAndFieldOnceAndIndexOnlyWhatTheTablesHold) {
    // The table count is pinned; adding or removing a table means updating 24 here and in the
    // first-start test.
    const SchemaDef& def = Schema::current();
    EXPECT_EQ(def.tables.size(), 24u);
    QSet<QString> tables;
    for (const TableDef& table : def.tables) {
        EXPECT_FALSE(tables.contains(table.name)) << table.name.toStdString();
        tables.insert(table.name);
        QSet<QString> fields;
        for (const FieldDef& field : table.fields) {
            EXPECT_FALSE(field.name.isEmpty()) << table.name.toStdString();
            EXPECT_FALSE(fields.contains(field.name))
                << table.name.toStdString() << "." << field.name.toStdString();
            fields.insert(field.name);
        }
    }
    QSet<QString> indexes;
    for (const IndexDef& index : def.indexes) {
        EXPECT_FALSE(indexes.contains(index.name)) << index.name.toStdString();
        indexes.insert(index.name);
        // An index on an unknown table ends the test, since its fields cannot be checked.
        const TableDef* table = Schema::find(index.table);
        ASSERT_NE(table, nullptr) << index.name.toStdString();
        for (const QString& field : index.fields)
            EXPECT_TRUE(
                std::ranges::any_of(table->fields, [&](const FieldDef& f) { return f.name == field; }))
                << index.name.toStdString() << ": " << field.toStdString();
    }
    // The total index count is pinned as well.
    EXPECT_EQ(indexes.size(), 30);
}

TEST_P(DatabaseOn, FirstStartWritesTheDeliveredContent) {
    TempDatabase t(GetParam());
    Database& db = *t.db;
    EXPECT_TRUE(db.created());
    EXPECT_EQ(Schema::tables().size(), 24u);

    Params params(db);
    EXPECT_EQ(params.read(QStringLiteral("colsol")), QStringLiteral("9"));
    EXPECT_EQ(params.read(QStringLiteral("refield1")), QStringLiteral("рубли"));
    EXPECT_EQ(params.read(QStringLiteral("baud2")), QStringLiteral("38400"));
    EXPECT_TRUE(params.read(QStringLiteral("n_com2")).isEmpty()); // never the board's port
    EXPECT_TRUE(params.read(QStringLiteral("pass")).isEmpty());
    EXPECT_TRUE(params.read(QStringLiteral("mcod")).isEmpty());
    // A right reads as open when its stored value is exactly "0", as isRightOpen below shows.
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
    // 42 entries from 07:00 to 20:40 fit one every 20 minutes: 820 minutes make 41 gaps, and 10:00
    // lies on that step.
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

TEST_P(DatabaseOn, ReopeningKeepsDataAndDoesNotRewriteContent) {
    TempDatabase t(GetParam());
    {
        Params params(*t.db);
        params.write({{QStringLiteral("colsol"), QStringLiteral("12")},
                      {QStringLiteral("refield1"), QStringLiteral("KZT")}});
    }
    // The clock is moved to a later day before the reopen, so an open on another day must still
    // not write the delivered journal a second time.
    t.clock.set(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
    t.reopen();
    EXPECT_FALSE(t.db->created());
    Params params(*t.db);
    // bedCount comes from colsol and kzt from refield1, so both show the values written before the
    // reopen.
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
    // A new file is already at the current version and already has the surname index.
    EXPECT_EQ(version(), Schema::currentVersion());
    ASSERT_TRUE(indexes().contains(QStringLiteral("ix_clients_Фамилия")));

    // Make it look like a file written by the first version, with a client of its own.
    for (const char* ix : {"ix_clients_Фамилия", "ix_clients_Имя", "ix_clients_Отчество"})
        t.db->exec(QStringLiteral("DROP INDEX \"%1\"").arg(QString::fromUtf8(ix)));
    // The client added under version 1 must survive the upgrade.
    t.db->exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES ('Иванова')"));
    // user_version holds the schema version; setting it to 1 is what makes the next open treat the
    // file as old and upgrade it.
    t.db->exec(QStringLiteral("PRAGMA user_version = 1"));
    EXPECT_EQ(version(), 1);
    EXPECT_FALSE(indexes().contains(QStringLiteral("ix_clients_Фамилия")));
    t.reopen();
    EXPECT_EQ(version(), Schema::currentVersion());
    EXPECT_TRUE(indexes().contains(QStringLiteral("ix_clients_Фамилия")));
    EXPECT_TRUE(indexes().contains(QStringLiteral("ix_clients_Отчество")));
    // Two clients: the one every new file carries and the one added before the upgrade.
    EXPECT_EQ(count(*t.db, QStringLiteral("Клиенты")), 2);
}

TEST(Database, RefusesBadFilesWithATextNamingTheFileAndLeavesThemUntouched) {
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    const QString unfit = QStringLiteral("База данных «%1» не подходит этой программе.\n");
    struct Case {
        const char* what;
        std::function<void(const QString& path)> spoil;
        QString text; // %1 is the file; a text ending in a line break is followed by the driver's text
    };
    // Owner read only; write permission is given back after each case.
    const auto readOnly = [](const QString& p) {
        QFile::setPermissions(p, QFileDevice::ReadOwner);
    };
    const Case cases[] = {
        {"not a database",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
         },
         QStringLiteral("Файл «%1» не читается как база данных.\n")},
        {"a table missing", [](const QString& p) { rawExec(p, {QStringLiteral("DROP TABLE \"Продажи\"")}); },
         unfit + QStringLiteral("Таблица \"Продажи\" не найдена в базе данных")},
        {"a field missing",
         [](const QString& p) {
             QStringList columns;
             for (const auto& f : Schema::find(QStringLiteral("params"))->fields)
                 if (f.name != QStringLiteral("mcod"))
                     columns << Schema::quote(f.name);
             rawExec(p, {QStringLiteral("DROP TABLE \"params\""),
                         QStringLiteral("CREATE TABLE \"params\" (%1)").arg(columns.join(QLatin1Char(',')))});
         },
         unfit + QStringLiteral("Поле \"mcod\" не найдено в таблице \"params\"")},
        {"written by a newer program",
         [](const QString& p) { rawExec(p, {QStringLiteral("PRAGMA user_version = 99")}); },
         unfit + QStringLiteral("База данных создана более новой версией программы (версия схемы 99)")},
        {"read-only", readOnly,
         QStringLiteral(
             "Файл базы данных «%1» доступен только для чтения: программа не сможет сохранять в нём "
             "данные.")},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("base1.db"));
        // Every case but the first spoils a valid file, so one is created and closed first; the
        // first case writes its garbage where no file exists yet.
        if (std::string(c.what) != "not a database") {
            Database db(path, clock);
        }
        c.spoil(path);
        // The snapshot is taken after spoiling, so it shows whether the refused open changed a
        // single byte.
        const QString before = readAll(path);
        try {
            Database db(path, clock);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const DataError& e) {
            const QString expected = c.text.arg(QDir::toNativeSeparators(path));
            if (expected.endsWith(QLatin1Char('\n'))) {
                EXPECT_TRUE(e.text().startsWith(expected)) << c.what << ": " << e.text().toStdString();
                EXPECT_GT(e.text().size(), expected.size()) << c.what << ": the driver's text is missing";
            } else {
                EXPECT_EQ(e.text(), expected) << c.what;
            }
        }
        EXPECT_EQ(readAll(path), before) << c.what;
        // Write permission is given back so QTemporaryDir can delete the file when the iteration
        // ends.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A folder the program can't write into: no file of its own could ever be saved there.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("base1.db"));
    { Database db(path, clock); }
    // Read and execute on the folder let the existing file be found and opened, but allow nothing
    // to be created beside it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    try {
        Database db(path, clock);
        ADD_FAILURE() << "a read-only folder was accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Папка базы данных «%1» доступна только для чтения: программа не "
                                           "сможет сохранять данные.")
                                .arg(QDir::toNativeSeparators(dir.path())));
    }
    // Restored so the temporary folder can be deleted.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(Database, TwoCopiesStartedTogetherOnANewFolderShareOneFile) {
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    // Five rounds, since a race between two starts may show on only some of them.
    for (int round = 0; round < 5; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("base1.db"));
        std::atomic<int> created{0};
        QMutex mutex;
        QStringList errors;
        auto copy = [&](const QString& surname) {
            try {
                Database db(path, clock);
                // Exactly one of the two may report itself the creator; the other must open the
                // file the first one made.
                created += db.created() ? 1 : 0;
                db.exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES (?)"), {surname});
            } catch (const DataError& e) {
                QMutexLocker lock(&mutex);
                errors << e.text();
            }
        };
        std::thread first(copy, QStringLiteral("Первая"));
        std::thread second(copy, QStringLiteral("Вторая"));
        first.join();
        second.join();
        EXPECT_EQ(errors, QStringList()) << "round " << round;
        EXPECT_EQ(created, 1) << "round " << round;
        Database db(path, clock);
        // Three: the client every new file carries, plus one from each copy.
        EXPECT_EQ(count(db, QStringLiteral("Клиенты")), 3) << "round " << round; // nothing was lost
        // No half-made file is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.new*")}, QDir::Files), QStringList());
    }
}

TEST(Database, AFirstStartKilledAtAnyMomentLeavesNoFileOrAWholeOne) {
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    // Kills land at 0, 3, ... 57 ms, twenty moments spread over the first start.
    for (int delayMs = 0; delayMs < 60; delayMs += 3) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("base1.db"));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                Database db(path, clock);
            } catch (...) {
            }
            // _exit ends the child without running the parent's exit handlers or test teardown.
            _exit(0);
        }
        // Not a wait for anything: the kill comes at this moment of the first start, and whatever
        // the start has done by then, the next one copes.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // Whether the file exists decides what the next start must report: a file that is there
        // must be whole and is opened, not created again.
        const bool existed = QFileInfo::exists(path);
        try {
            Database db(path, clock);
            EXPECT_EQ(db.created(), !existed) << delayMs << " ms";
            // The full delivered journal of 42 entries shows that the content is complete either
            // way.
            EXPECT_EQ(count(db, QStringLiteral("Журнал")), 42) << delayMs << " ms";
        } catch (const DataError& e) {
            ADD_FAILURE() << "killed after " << delayMs << " ms: " << e.text().toStdString();
        }
        // The next start swept what the killed one left.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.new*")}, QDir::Files), QStringList())
            << delayMs << " ms";
    }
}

TEST(Database, TheNextStartSweepsTheFilesAKilledFirstStartLeftAndNoOthers) {
    QTemporaryDir dir;
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    struct Row {
        const char* name;
        bool swept;
    };
    // Only leftovers named like this database's own work files, .new files and their journals, are
    // swept; anything else in the folder is kept.
    const std::vector<Row> rows{
        {"base1.db.Ab12Cd.new", true},         {"base1.db.Ab12Cd.new-journal", true},
        {"base1.db.zz99YY.new-journal", true},                      // its file already gone
        {"base2.db.Ab12Cd.new", false},                             // another database's
        {"base1.db.notes.new", false},                              // not a name the program gives
        {"base1.db.Ab12Cd.new.bak", false},    {"base1.db", false}, // a file made by hand: kept and opened
    };
    for (const Row& r : rows) {
        QFile f(dir.filePath(QString::fromUtf8(r.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // base1.db is left as a zero-byte file, which the open fills in place.
        if (QString::fromUtf8(r.name) != QStringLiteral("base1.db"))
            f.write("SQLite format 3\0 half a page");
    }
    // One that a start running meanwhile is building.
    const QString building = dir.filePath(QStringLiteral("base1.db.Qw12Er.new"));
    // A held claim marks a work file as in use by a running start, so the sweep must leave it
    // alone.
    const WorkFile::Claim claim(building);
    ASSERT_TRUE(claim.held()) << claim.error().toStdString();
    Database db(dir.filePath(QStringLiteral("base1.db")), clock);
    for (const Row& r : rows)
        EXPECT_EQ(!QFileInfo::exists(dir.filePath(QString::fromUtf8(r.name))), r.swept) << r.name;
    EXPECT_TRUE(QFileInfo::exists(building));
}

// A zero-byte file counts as new: the first open reports it created and fills it, and the second
// finds it complete.
TEST(Database, AZeroByteFileHoldsNothingAndGetsTheNewContentInPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("base1.db"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    {
        Database db(path, clock);
        EXPECT_TRUE(db.created());
    }
    Database db(path, clock);
    EXPECT_FALSE(db.created());
    EXPECT_EQ(count(db, QStringLiteral("Настойки соляриев")), 16);
}

TEST(Database, ADamagedPageIsAnErrorNeverAShorterList) {
    TempDatabase t;
    {
        Transaction tx(*t.db);
        // Three thousand rows in one transaction make the table span several pages, which
        // damageTable needs in order to find an interior root.
        for (int i = 0; i < 3000; ++i)
            t.db->exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\", \"Имя\") VALUES (?, 'Анна')"),
                       {QStringLiteral("Клиентова %1").arg(i)});
        tx.commit();
    }
    // The connection is closed before the file is damaged and a new Database is opened on it, so
    // nothing the old connection held is read.
    t.db.reset();
    damageTable(t.path(), QStringLiteral("Клиенты"));
    t.db = std::make_unique<Database>(t.path(), t.clock);

    Table clients(*t.db, QStringLiteral("Клиенты"));
    // A client stored before the list is read again counts as added: saying otherwise invites a
    // second copy of the client.
    clients.insert();
    clients.setField(QStringLiteral("Фамилия"), QStringLiteral("Новикова"));
    EXPECT_NO_THROW(clients.post());
    try {
        // The whole list is walked: a damaged page must end the walk with an error, never with a
        // silently shorter list.
        for (clients.first(); !clients.eof(); clients.next())
            clients.field(QStringLiteral("Фамилия"));
        ADD_FAILURE() << "listed " << clients.recordCount() << " clients of a damaged table";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Не удалось прочитать таблицу \"Клиенты\".\n")))
            << e.text().toStdString();
    }
}

TEST(Database, AFileOfAnyOlderVersionIsUpgradedToTheSchemaOfANewOne) {
    TempDatabase fresh;
    const QStringList expected = schemaOf(fresh.db->connection());
    // For each older version, the file is built with the statements that take an empty file to
    // that version and is stamped with it; a plain open must then bring it to exactly the schema
    // of a new file.
    for (int version = 1; version < Schema::currentVersion(); ++version) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("base1.db"));
        QStringList steps = Schema::upgradeStatements(Schema::current(), 0, version);
        steps << QStringLiteral("PRAGMA user_version = %1").arg(version);
        // true registers the name collation, without which the name indexes of those versions
        // could not be created.
        rawExec(path, steps, true);
        { Database db(path, fresh.clock); }
        EXPECT_EQ(schemaOf(path), expected) << "from version " << version;
    }
}

// The name indexes of a file written before the name order last changed are out of order for
// today's collation: the upgrade rebuilds them, so the file checks out and lists in today's order.
TEST(Database, AnUpgradeRebuildsTheNameIndexesOfAnEarlierNameOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("base1.db"));
    const QStringList names{QStringLiteral("Абрамова"), QStringLiteral("Белова"), QStringLiteral("Волкова"),
                            QStringLiteral("Громова"), QStringLiteral("Дмитриева")};
    {
        // Written by an earlier program whose order (here simply the reverse) differed.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        sqlite3* h = *static_cast<sqlite3* const*>(raw.driver()->handle().constData());
        // Registered under the schema's collation name with the comparison negated, so the name
        // indexes are built in the reverse of today's order.
        ASSERT_EQ(sqlite3_create_collation_v2(
                      h, Schema::nameCollation.toUtf8().constData(), SQLITE_UTF8, nullptr,
                      [](void*, int n1, const void* s1, int n2, const void* s2) {
                          return -NameOrder::compareUtf8(static_cast<const unsigned char*>(s1), n1,
                                                         static_cast<const unsigned char*>(s2), n2);
                      },
                      nullptr),
                  SQLITE_OK);
        QStringList steps = Schema::upgradeStatements(Schema::current(), 0, 4);
        for (const QString& name : names)
            steps << QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES ('%1')").arg(name);
        // Stamped as version 4, so the next open runs the upgrade from there.
        steps << QStringLiteral("PRAGMA user_version = 4");
        for (const QString& sql : steps) {
            QSqlQuery q(raw);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    Database db(path, clock);
    QSqlQuery check(db.connection());
    // integrity_check reports a single "ok" only when every index agrees with the collation now
    // registered, which holds only after the upgrade has rebuilt them.
    ASSERT_TRUE(check.exec(QStringLiteral("PRAGMA integrity_check")));
    QStringList problems;
    while (check.next())
        problems << check.value(0).toString();
    EXPECT_EQ(problems, QStringList{QStringLiteral("ok")});
    Table clients(db, QStringLiteral("Клиенты"));
    clients.setSort(QStringLiteral("Фамилия"));
    QStringList listed;
    for (clients.first(); !clients.eof(); clients.next())
        listed << clients.field(QStringLiteral("Фамилия"));
    // Sorted by surname, the list comes out in alphabetical order, not in the reversed order the
    // indexes were first built in.
    EXPECT_EQ(listed, names);
}

TEST(Schema, AFieldAddedInALaterVersionReachesNewAndUpgradedFiles) {
    // Version 1 has the table with one field; version 2 adds a field and an index on it.
    const SchemaDef def{
        2,
        {TableDef{QStringLiteral("Карты"),
                  {FieldDef{QStringLiteral("№"), true, false, 1},
                   FieldDef{QStringLiteral("Цвет"), false, false, 2}},
                  false,
                  1}},
        {IndexDef{QStringLiteral("ix_цвет"), QStringLiteral("Карты"), {QStringLiteral("Цвет")}, 2}}};
    // ASSERT inside the lambda returns only from the lambda, so a failed statement is reported and
    // the test goes on.
    auto run = [](QSqlDatabase& db, const QStringList& statements) {
        for (const QString& sql : statements)
            ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
    };
    auto columns = [](QSqlDatabase& db) {
        QStringList names;
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA table_info(\"Карты\")"));
        while (q.next())
            names << q.value(1).toString();
        return names;
    };
    {
        // Two in-memory connections: one built straight to version 2, the other built to version
        // 1, given a row, then upgraded.
        QSqlDatabase fresh = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fresh"));
        QSqlDatabase older = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        fresh.setDatabaseName(QStringLiteral(":memory:"));
        older.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(fresh.open() && older.open());

        run(fresh, Schema::upgradeStatements(def, 0, 2));
        run(older, Schema::upgradeStatements(def, 0, 1));
        EXPECT_EQ(columns(older), QStringList{QStringLiteral("№")});
        run(older, {QStringLiteral("INSERT INTO \"Карты\" VALUES (7)")});
        run(older, Schema::upgradeStatements(def, 1, 2));

        EXPECT_EQ(columns(fresh), (QStringList{QStringLiteral("№"), QStringLiteral("Цвет")}));
        EXPECT_EQ(columns(older), columns(fresh));
        // The index appears exactly once in each file, so the upgrade neither misses it nor makes
        // it twice.
        EXPECT_EQ(schemaOf(older).filter(QStringLiteral("ix_цвет")).size(), 1);
        EXPECT_EQ(schemaOf(fresh).filter(QStringLiteral("ix_цвет")).size(), 1);
        QSqlQuery kept(older);
        ASSERT_TRUE(kept.exec(QStringLiteral("SELECT \"№\" FROM \"Карты\"")) && kept.next());
        EXPECT_EQ(kept.value(0).toInt(), 7);
        // The query is finished and both connections closed before removeDatabase, which needs
        // them unused.
        kept.finish();
        fresh.close();
        older.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fresh"));
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
}

TEST_P(DatabaseOn, TransactionRollsBackUnlessCommitted) {
    TempDatabase t(GetParam());
    Database& db = *t.db;
    Table sales(db, QStringLiteral("Продажи"));
    Table lines(db, QStringLiteral("СоставПродаж"));
    try {
        Transaction tx(db);
        sales.insert();
        sales.setField(QStringLiteral("№Продажи"), QStringLiteral("1"));
        // setField on an unknown field throws before commit; the Transaction's destructor runs
        // during unwinding and the sale already posted is rolled back.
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

// Each TEST_P above runs once per engine, and EngineName gives each run a readable name.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseOn, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName());

TEST(Params, InterpretationsOfTheSettingsRecord) {
    EXPECT_TRUE(Params::isKzt(QStringLiteral("KZT")));
    // isKzt matches only the exact upper-case code.
    EXPECT_FALSE(Params::isKzt(QStringLiteral("kzt")));
    EXPECT_FALSE(Params::isKzt(QStringLiteral("рубли")));
    EXPECT_TRUE(Params::isRightOpen(QStringLiteral("0")));
    // A right is open only for exactly "0": leading spaces, extra zeros and an empty value all
    // count as closed.
    for (const char* v : {"1", "", " 0", "00"})
        EXPECT_FALSE(Params::isRightOpen(QString::fromUtf8(v))) << v;
    EXPECT_EQ(Params::bedCountOf(QStringLiteral("16")), 16);
    // An empty or non-numeric bed count throws instead of reading as zero.
    EXPECT_THROW(Params::bedCountOf(QString()), NumberFormatError);
    EXPECT_THROW(Params::bedCountOf(QStringLiteral("девять")), NumberFormatError);

    TempDatabase t;
    Params params(*t.db);
    EXPECT_THROW(params.read(QStringLiteral("nosuch")), DataError);
    // A name in double quotes is a field or an error, never a text that reads like one.
    EXPECT_THROW(t.db->exec(QStringLiteral("UPDATE \"params\" SET \"pass\" = \"нет такого поля\"")),
                 DataError);
    // The failed UPDATE left the empty password as it was.
    EXPECT_EQ(params.read(QStringLiteral("pass")), QString());
    // Writing an empty value and reading it back gives empty text again.
    params.write(QStringLiteral("pass"), QString());
    EXPECT_EQ(params.read(QStringLiteral("pass")), QString());
}
