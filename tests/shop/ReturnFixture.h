/*
 * Builds stored sales the way posting leaves them, and reads the database back for checks.
 * storeSale writes one header row and then one row per line. The lines are tied to the header only
 * by an equal number and date. ReturnFixture wraps this over a temporary database and the
 * application context. It also offers a raw snapshot of every table and a field-level reader that
 * goes through Table.
 */
#pragma once

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/SaleTables.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <vector>

// One line of a stored sale.
struct SaleLine {
    const char* code;
    const char* name;
    const char* quantity;
    const char* sum;
    // Defaults to empty, which is the note of a line that no return has touched yet.
    const char* note = "";
};

// A sale header with its lines as posting stores them; the total is what the lines had when sold.
inline void storeSale(helvant::Database& db, const char* number, const char* date, const char* clientNumber,
                      const char* total, const std::vector<SaleLine>& lines) {
    namespace S = helvant::SaleTables;
    const auto u = [](const char* text) {
        return QString::fromUtf8(text);
    };
    helvant::Table sales(db, S::sales);
    sales.insert();
    sales.setField(S::number, u(number));
    sales.setField(S::date, u(date));
    // The header and its lines get the same fixed time text, leading space included.
    sales.setField(S::time, u(" 9:05:07"));
    sales.setField(S::clientNumber, u(clientNumber));
    // Every client text gets the same surname whatever the number, so only the number part tells
    // clients apart.
    sales.setField(S::client, u(clientNumber) + u(". Соколова А. И."));
    // The total is stored as given and is not summed from the lines, so a test can store any
    // header total, 0 included.
    sales.setField(S::total, u(total));
    sales.setField(S::admin, u("Ольга"));
    sales.post();
    helvant::Table rows(db, S::lines);
    for (const SaleLine& l : lines) {
        rows.insert();
        rows.setField(S::number, u(number));
        rows.setField(S::date, u(date));
        rows.setField(S::time, u(" 9:05:07"));
        rows.setField(S::code, u(l.code));
        rows.setField(S::itemName, u(l.name));
        rows.setField(S::quantity, u(l.quantity));
        rows.setField(S::sum, u(l.sum));
        rows.setField(S::note, u(l.note));
        rows.post();
    }
}

// Stored sales as posting leaves them, for the goods return without a screen.
class ReturnFixture : public ::testing::Test {
protected:
    // Relies on members being built in declaration order: data must exist before settings reads
    // its directory and before ctx takes its database and clock.
    ReturnFixture() : settings(data.dir.path()), ctx(*data.db, data.clock, settings) {}

    helvant::Database& db() { return *data.db; }

    static QString u(const char* text) { return QString::fromUtf8(text); }

    using Line = SaleLine;

    void addSale(const char* number, const char* date, const char* clientNumber, const char* total,
                 const std::vector<Line>& lines) {
        storeSale(db(), number, date, clientNumber, total, lines);
    }

    // Every row of every table, in storage order: equal snapshots mean the same stored data.
    QStringList snapshot() {
        QStringList rows;
        QSqlQuery tables(db().connection());
        // Table names are sorted, so two snapshots of the same data list their rows in the same
        // order.
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString& name : names) {
            QSqlQuery q(db().connection());
            // The name is quoted because table names may hold spaces and Cyrillic letters.
            q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
            while (q.next()) {
                // Each row starts with its table name, so equal rows in different tables stay
                // distinct.
                QStringList values{name};
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    // The named fields of every row of a table, "a|b|c", in storage order.
    QStringList rows(const QString& table, const QStringList& fields) {
        // Reads through the Table cursor, so values come as Table's field texts rather than as raw
        // column values.
        helvant::Table t(db(), table);
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList r;
            for (const QString& f : fields)
                r << t.field(f);
            out << r.join(QLatin1Char('|'));
        }
        return out;
    }

    // Keep this order; the constructor's initializers depend on it.
    TempDatabase data;
    helvant::InstallSettings settings;
    helvant::AppContext ctx;
};
