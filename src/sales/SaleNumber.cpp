#include "sales/SaleNumber.h"

#include "core/Database.h"
#include "core/SaleTables.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace helvant {

namespace {

using Schema::quote;

// The last number a day's stored sales account for: its highest number, and never less than the
// number of its sales (older versions numbered by counting them), over a group of one day's rows.
QString lastOfDay(const SqlDialect& dialect) {
    const QString highest =
        QStringLiteral("coalesce(max(%1), 0)").arg(dialect.wholeNumber(quote(SaleTables::number)));
    return QStringLiteral("CASE WHEN count(*) > %1 THEN count(*) ELSE %1 END").arg(highest);
}

// The same for one day, as an SQL term taking the day as its value.
QString lastStored(const SqlDialect& dialect) {
    return QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = ?)")
        .arg(lastOfDay(dialect), quote(SaleTables::sales), quote(SaleTables::date));
}

int runForNumber(Database& db, const QString& sql, const QVariantList& values) {
    const QString sentence = QStringLiteral("Не удалось получить номер продажи.");
    const auto query = db.run(sentence, sql, values);
    if (!query->next())
        throw db.statementFailed(sentence, query->lastError());
    const int number = query->value(0).toInt();
    query->finish();
    return number;
}

} // namespace

int nextSaleNumber(Database& db, const Date& today) {
    namespace C = SaleCounterTable;
    const QString sql = QStringLiteral("SELECT coalesce((SELECT %1 FROM %2 WHERE %3 = ?), %4) + 1")
                            .arg(quote(C::last), quote(C::name), quote(C::date), lastStored(db.dialect()));
    return runForNumber(db, sql, {today.text(), today.text()});
}

int drawSaleNumber(Database& db, const Date& today) {
    namespace C = SaleCounterTable;
    // One statement: the first sale of a day makes the row (or waits for the station that makes
    // it and then counts on from its number), every later one counts up the row it holds locked
    // until the sale is committed or rolled back.
    const QString sql =
        QStringLiteral(
            "INSERT INTO %1 (%2, %3) VALUES (?, %4 + 1) ON CONFLICT (%2) DO UPDATE SET %3 = %1.%3 + 1 "
            "RETURNING %3")
            .arg(quote(C::name), quote(C::date), quote(C::last), lastStored(db.dialect()));
    const int number = runForNumber(db, sql, {today.text(), today.text()});
    db.touch(C::name);
    return number;
}

QStringList seedSaleCounters(const SqlDialect& dialect) {
    namespace C = SaleCounterTable;
    // "WHERE true" keeps the conflict clause from being read as part of the SELECT.
    return {QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %4, %5 FROM %6 WHERE true GROUP BY %4 "
                           "ON CONFLICT (%2) DO NOTHING")
                .arg(quote(C::name), quote(C::date), quote(C::last), quote(SaleTables::date),
                     lastOfDay(dialect), quote(SaleTables::sales))};
}

} // namespace helvant
