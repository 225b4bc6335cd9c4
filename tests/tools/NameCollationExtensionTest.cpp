#include "core/Clock.h"
#include "core/Database.h"
#include "core/NameOrder.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>

using namespace helvant;

namespace {

// A plain SQLite connection, as the sqlite3 shell or a script opens the file: none of the
// program's functions or collations.
class PlainConnection {
public:
    explicit PlainConnection(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~PlainConnection() { sqlite3_close_v2(m_db); }
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;

    // The rows of the first column, or the error as the only row prefixed with "error: ".
    QStringList rows(const char* sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE)
            out = QStringList{QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
        sqlite3_finalize(st);
        return out;
    }
    // The shell's .load: the extension named by its path without the suffix.
    QString load(const QString& extension) {
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, static_cast<int*>(nullptr));
        char* error = nullptr;
        if (sqlite3_load_extension(m_db, QFile::encodeName(extension).constData(), nullptr, &error) ==
            SQLITE_OK)
            return {};
        const QString text = QString::fromUtf8(error != nullptr ? error : "?");
        sqlite3_free(error);
        return text;
    }
    int changes() const { return sqlite3_changes(m_db); }

private:
    sqlite3* m_db = nullptr;
};

const QStringList kNames{QStringLiteral("Ёлкина"),  QStringLiteral("елкина"),   QStringLiteral("Жукова"),
                         QStringLiteral("Abbot"),   QStringLiteral("Ельцова"),  QStringLiteral("Ұлы"),
                         QStringLiteral("ivanova"), QStringLiteral("7 Гномов"), QStringLiteral("Юсупова"),
                         QStringLiteral("Орлова")};

} // namespace

TEST(NameCollationExtension, LetsAPlainSqliteConnectionCheckAndChangeASalonsFile) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("base1.db"));
    {
        ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        Database db(path, clock);
        db.exec(QStringLiteral("DELETE FROM \"Клиенты\"")); // the delivered ones
        for (const QString& name : kNames)
            db.exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES (?)"), {name});
    }
    PlainConnection shell(path);
    // What administrators ran into: the standard tools can't use the client name indexes.
    ASSERT_EQ(shell.rows("PRAGMA integrity_check"),
              QStringList{QStringLiteral("error: no such collation sequence: hv_name")});

    QString extension = QStringLiteral(HELVANT_NAME_EXTENSION);
    extension.chop(3); // ".so", as one names it to the shell
    ASSERT_EQ(shell.load(extension), QString());
    EXPECT_EQ(shell.rows("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(shell.rows("DELETE FROM \"Клиенты\" WHERE \"Фамилия\" = 'Жукова'"), QStringList());
    EXPECT_EQ(shell.changes(), 1);
    EXPECT_EQ(shell.rows("ALTER TABLE \"Клиенты\" ADD COLUMN \"Заметка\" TEXT"), QStringList());
    EXPECT_EQ(shell.rows("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});

    // The index the extension kept is the program's order: the names come out of it as the
    // program sorts them.
    QStringList expected = kNames;
    expected.removeAll(QStringLiteral("Жукова"));
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return NameOrder::compare(a, b) < 0; });
    EXPECT_EQ(shell.rows("SELECT \"Фамилия\" FROM \"Клиенты\" ORDER BY \"Фамилия\" COLLATE hv_name"),
              expected);
}
