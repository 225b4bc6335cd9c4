#include "reports/SalesDayReader.h"

#include "core/Database.h"
#include "core/Date.h"
#include "core/SaleTables.h"
#include "core/Schema.h"
#include "core/SqlBind.h"

#include <QHash>
#include <QSqlError>
#include <QStringList>

namespace helvant {

namespace {

QSqlQuery prepareDayQuery(Database& db, const QString& table, const QStringList& fields) {
    QStringList columns;
    for (const QString& f : fields)
        columns << Schema::quote(f);
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                       .arg(columns.join(QStringLiteral(", ")), Schema::quote(table),
                            Schema::quote(SaleTables::date), db.storageOrder(table))))
        throw DataError(q.lastError().text());
    return q;
}

void run(QSqlQuery& q, const QString& key) {
    SqlBind::bind(q, 0, key);
    if (!q.exec())
        throw DataError(q.lastError().text());
}

} // namespace

SalesDayReader::SalesDayReader(Database& db)
    : m_sales(prepareDayQuery(db, SaleTables::sales,
                              {SaleTables::number, SaleTables::time, SaleTables::client, SaleTables::payment,
                               SaleTables::discount, SaleTables::admin, SaleTables::total})),
      m_lines(prepareDayQuery(db, SaleTables::lines,
                              {SaleTables::number, SaleTables::time, SaleTables::code, SaleTables::itemName,
                               SaleTables::quantity, SaleTables::price, SaleTables::discounted,
                               SaleTables::sum, SaleTables::note})) {}

std::vector<SalesDayReader::Sale> SalesDayReader::read(const Date& day) {
    const QString key = day.text();
    std::vector<Sale> sales;
    run(m_sales, key);
    // The date of every record read is the day's key: it is what they were selected by.
    while (m_sales.next()) {
        Sale s;
        s.number = m_sales.value(0).toString();
        s.date = key;
        s.time = m_sales.value(1).toString();
        s.client = m_sales.value(2).toString();
        s.payment = m_sales.value(3).toString();
        s.discount = m_sales.value(4).toString();
        s.admin = m_sales.value(5).toString();
        s.total = m_sales.value(6).toString();
        sales.push_back(std::move(s));
    }
    m_sales.finish();
    if (sales.empty())
        return sales;

    QHash<QString, std::vector<Line>> linesOf;
    run(m_lines, key);
    while (m_lines.next()) {
        Line l;
        l.date = key;
        l.time = m_lines.value(1).toString();
        l.code = m_lines.value(2).toString();
        l.name = m_lines.value(3).toString();
        l.quantity = m_lines.value(4).toString();
        l.price = m_lines.value(5).toString();
        l.discounted = m_lines.value(6).toString();
        l.sum = m_lines.value(7).toString();
        l.note = m_lines.value(8).toString();
        linesOf[m_lines.value(0).toString()].push_back(std::move(l));
    }
    m_lines.finish();
    for (Sale& s : sales) {
        const auto it = linesOf.constFind(s.number);
        if (it != linesOf.cend())
            s.lines = it.value();
    }
    return sales;
}

} // namespace helvant
