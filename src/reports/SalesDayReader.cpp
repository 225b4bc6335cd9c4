/*
 * Reads one day's sale headers, then that day's lines, through two date-keyed queries, and
 * attaches to each header the lines that carry its number. Each query is run, drained with next
 * and closed with finish before the other starts.
 */
#include "reports/SalesDayReader.h"

#include "core/Date.h"
#include "core/SaleTables.h"

#include <QHash>

namespace helvant {

namespace T = SaleTables;

// Both queries select by the date column; the lines query also returns the sale number, which is
// used only to group the lines.
SalesDayReader::SalesDayReader(Database& db)
    : m_sales(db, T::sales, T::date,
              {T::number, T::time, T::client, T::payment, T::discount, T::admin, T::total}),
      m_lines(db, T::lines, T::date,
              {T::number, T::time, T::code, T::itemName, T::quantity, T::price, T::discounted, T::sum,
               T::note}) {}

std::vector<SalesDayReader::Sale> SalesDayReader::read(const Date& day) {
    const QString key = day.text();
    std::vector<Sale> sales;
    m_sales.run(day);
    // The date of every record read is the day's key: it is what they were selected by.
    while (m_sales.next()) {
        Sale s;
        s.number = m_sales.value(T::number);
        s.date = key;
        s.time = m_sales.value(T::time);
        s.client = m_sales.value(T::client);
        s.payment = m_sales.value(T::payment);
        s.discount = m_sales.value(T::discount);
        s.admin = m_sales.value(T::admin);
        s.total = m_sales.value(T::total);
        sales.push_back(std::move(s));
    }
    m_sales.finish();
    // A day without sales skips the lines query entirely.
    if (sales.empty())
        return sales;

    // Lines are grouped by sale number and kept in query order within each group; a line whose
    // number matches no header is never attached.
    QHash<QString, std::vector<Line>> linesOf;
    m_lines.run(day);
    while (m_lines.next()) {
        Line l;
        l.date = key;
        l.time = m_lines.value(T::time);
        l.code = m_lines.value(T::code);
        l.name = m_lines.value(T::itemName);
        l.quantity = m_lines.value(T::quantity);
        l.price = m_lines.value(T::price);
        l.discounted = m_lines.value(T::discounted);
        l.sum = m_lines.value(T::sum);
        l.note = m_lines.value(T::note);
        linesOf[m_lines.value(T::number)].push_back(std::move(l));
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
