/*
 * Tests the migration tool, which copies a salon's SQLite file into an empty PostgreSQL database
 * named in a data folder's settings. The fixture makes the empty server database, writes
 * helvant.ini pointing at it, and provides a fresh file database. migrate() runs the tool on both,
 * and serverTables() counts the tables it left on the server. The cases cover a full copy with its
 * numbering, a value the server refuses, a server database in use, and refused arguments.
 */
#include "core/Database.h"
#include "core/Filter.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace helvant;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A salon's file, an empty database on the test server and a data directory whose settings name it.
class MigrateTest : public ::testing::Test {
protected:
    // target is the first member, so the server database exists before the body writes its
    // location as the settings the tool reads from --home.
    MigrateTest() : target(PgTestCluster::createDatabase()) {
        const DatabaseLocation server = PgTestCluster::location(target);
        QSettings ini(QDir(home.path()).filePath(QStringLiteral("helvant.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("database/driver"), QStringLiteral("QPSQL"));
        ini.setValue(QStringLiteral("database/host"), server.host);
        ini.setValue(QStringLiteral("database/port"), server.port);
        ini.setValue(QStringLiteral("database/name"), server.name);
        ini.setValue(QStringLiteral("database/user"), server.user);
    }
    // The server database is dropped in the destructor body, before the data folder and the file
    // database members are destroyed.
    ~MigrateTest() override { PgTestCluster::dropDatabase(target); }

    struct Outcome {
        int exitCode;
        QString printed;
    };
    Outcome migrate() {
        QProcess p;
        p.start(QStringLiteral(HELVANT_MIGRATE),
                {QStringLiteral("--from"), file.path(), QStringLiteral("--home"), home.path()});
        // A timeout fails the test, but the function still returns whatever code and output there
        // are.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }
    int serverTables() {
        // Stays -1 when the connection or the query fails, so it never equals a real count.
        int n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("count"));
            const DatabaseLocation l = PgTestCluster::location(target);
            db.setHostName(l.host);
            db.setPort(l.port);
            db.setDatabaseName(l.name);
            db.setUserName(l.user);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")) &&
                    q.next())
                    n = q.value(0).toInt();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
        return n;
    }

    QString target;
    QTemporaryDir home;
    TempDatabase file;
};

void addClient(Table& clients, const QString& surname, const QString& phone) {
    clients.insert();
    clients.setField(u("Фамилия"), surname);
    clients.setField(u("Телефон"), phone);
    clients.post();
}

QStringList clientsOf(Database& db) {
    Table clients(db, u("Клиенты"));
    clients.setSort(u("Фамилия"));
    // Each client becomes "number|surname|phone", sorted by surname, so the file and the server
    // can be compared as plain lists.
    QStringList out;
    for (clients.first(); !clients.eof(); clients.next())
        out << clients.field(u("№")) + u("|") + clients.field(u("Фамилия")) + u("|") +
                   clients.field(u("Телефон"));
    return out;
}

} // namespace

TEST_F(MigrateTest, CopiesEveryTextAndKeepsNumberingOnce) {
    {
        Table clients(*file.db, u("Клиенты"));
        addClient(clients, u("Ёлкина"), u("+7 (701) 555-01-01"));
        // A surname with both kinds of quote and an empty phone. The next phone holds characters
        // that LIKE patterns treat specially.
        addClient(clients, u("О'Нил \"Мэри\""), QString());
        addClient(clients, u("удалённая"), u("100%_*"));
        clients.remove(); // number 4 was given out once
        Table lines(*file.db, u("СоставПродаж"));
        lines.insert();
        // A decimal comma and a time with a leading space, both of which must arrive on the server
        // as the same text.
        lines.setField(u("Сумма"), u("652,5"));
        lines.setField(u("Время"), u(" 9:05:03"));
        lines.post();
    }
    const QStringList before = clientsOf(*file.db);

    const Outcome first = migrate();
    ASSERT_EQ(first.exitCode, 0) << first.printed.toStdString();
    EXPECT_TRUE(first.printed.contains(u("все тексты совпадают"))) << first.printed.toStdString();

    Database server(PgTestCluster::location(target), file.clock);
    // The migration already made the database, so opening it creates nothing.
    EXPECT_FALSE(server.created());
    EXPECT_EQ(clientsOf(server), before);
    Table lines(server, u("СоставПродаж"));
    lines.first();
    EXPECT_EQ(lines.field(u("Сумма")), u("652,5"));
    EXPECT_EQ(lines.field(u("Время")), u(" 9:05:03"));
    Table journal(server, u("Журнал"));
    EXPECT_EQ(journal.recordCount(), 42);
    // The server goes on numbering after the file: a number given out once is never given again.
    Table clients(server, u("Клиенты"));
    addClient(clients, u("Новая"), QString());
    // The server's next number is 5, so the removed client's 4 is not reused.
    EXPECT_EQ(clients.fieldInt(u("№")), 5);

    // A second run finds the database in use and leaves it alone.
    const Outcome second = migrate();
    // The tool refuses a database that already has tables, and the client list holds only the one
    // client added since.
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.printed.contains(u("не пуста"))) << second.printed.toStdString();
    EXPECT_EQ(clientsOf(server).size(), before.size() + 1);
}

TEST_F(MigrateTest, AValueTheServerCannotHoldLeavesTheServerEmpty) {
    // A text goes into a row's number column; SQLite keeps it, but the server's integer column
    // cannot.
    file.db->exec(u("UPDATE \"Настойки соляриев\" SET \"№\" = 'седьмой' WHERE \"№\" = 7"));
    const Outcome outcome = migrate();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.printed.contains(u("\"седьмой\" не является целым числом")))
        << outcome.printed.toStdString();
    // The copy is all or nothing: no table is left on the server.
    EXPECT_EQ(serverTables(), 0);
}

TEST_F(MigrateTest, ADatabaseAProgramWorksOnIsLeftAlone) {
    // A program's station connection stays open on the server database throughout the run.
    Database program(PgTestCluster::location(target), file.clock, Database::Access::Station);
    const Outcome outcome = migrate();
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.printed.contains(u("работает программа: перенос идёт, только когда она закрыта")))
        << outcome.printed.toStdString();
}

// Uses no server database. The last case points --home at a folder with no helvant.ini, which is
// refused with code 1.
TEST(Migrate, ArgumentsAndAMissingFileAreRefused) {
    QTemporaryDir home;
    const struct {
        QStringList arguments;
        int exitCode;
        const char* output;
    } cases[] = {
        {{QStringLiteral("--help")}, 0, "usage: helvant-migrate --from FILE"},
        {{}, 2, "не указан файл (--from)"},
        {{QStringLiteral("--to"), QStringLiteral("x")}, 2, "неизвестный аргумент --to"},
        {{QStringLiteral("--from"), QStringLiteral("base1.db"), QStringLiteral("--home"), home.path()},
         1,
         "нет helvant.ini"},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.start(QStringLiteral(HELVANT_MIGRATE), c.arguments);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.output;
        const QString printed = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_TRUE(printed.contains(QString::fromUtf8(c.output))) << printed.toStdString();
    }
}
