#pragma once

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"
#include "sales/SalePosting.h"
#include "sales/SaleState.h"

#include "SaleFixture.h"
#include "support/WriteFault.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// The engine a test parameterised over it runs on; the embedded file for any other test.
inline Engine engineOfThisTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const char* param = info != nullptr ? info->value_param() : nullptr;
    return param != nullptr && std::string(param) == "PostgreSQL" ? Engine::Postgres : Engine::Sqlite;
}

// A sale ready to post, and ways to read back what posting stored. A test written with TEST_P
// runs on each engine it is instantiated with.
class PostingFixture : public SaleFixture, public ::testing::WithParamInterface<Engine> {
protected:
    PostingFixture() : SaleFixture(engineOfThisTest()) {}

    // The column rows of the table are stored in order by.
    QString storageOrder(const QString& table) {
        return helvant::Schema::find(table) != nullptr ? db().storageOrder(table) : QStringLiteral("1");
    }

    // Makes every `event` ("INSERT", "UPDATE") on the table fail with the text "отказ записи".
    void addFault(const QString& table, const QString& event) { addWriteFault(db(), table, event); }
    void removeFault(const QString& table) { removeWriteFault(db(), table); }

    void openSale() {
        sale.open();
        sale.start();
    }

    // Every row of every table, in storage order: two snapshots are equal exactly when the
    // database holds the same data.
    QStringList snapshot() {
        QStringList rows;
        QStringList names = db().dialect().tableNames(db().connection());
        names.sort();
        for (const QString& name : names) {
            QSqlQuery q(db().connection());
            q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2").arg(name, storageOrder(name)));
            while (q.next()) {
                QStringList values{name};
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    // The fields of the rows of a table that match, as "a|b|c" in storage order.
    QStringList rows(const QString& table, const QStringList& fields,
                     const QString& where = QStringLiteral("1 = 1"), const QVariantList& values = {}) {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << QLatin1Char('"') + f + QLatin1Char('"');
        QSqlQuery q(db().connection());
        q.prepare(QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3 ORDER BY %4")
                      .arg(quoted.join(QLatin1Char(',')), table, where, storageOrder(table)));
        for (const QVariant& v : values)
            q.addBindValue(v);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < fields.size(); ++i)
                r << q.value(i).toString();
            out << r.join(QLatin1Char('|'));
        }
        return out;
    }

    QString value(const QString& table, const QString& field, const QString& where,
                  const QVariantList& values) {
        return rows(table, {field}, where, values).value(0);
    }

    // A pass type with its count of issued passes.
    void addPassType(const char* type, const char* issued) {
        helvant::Table types(db(), u("Типы абонементов"));
        types.insert();
        types.setField(u("№_Типа"), u(type));
        types.setField(u("Выдано, шт"), u(issued));
        types.post();
    }

    void setLampMinutes(int bed, const char* minutes) {
        db().exec(u("UPDATE \"Настойки соляриев\" SET \"Время работы ламп мин\" = ?, "
                    "\"Время работы солярия мин\" = ? WHERE \"№\" = ?"),
                  {u(minutes), u(minutes), bed});
    }

    helvant::SaleState sale{ctx};
};
