/*
 * Reads chosen fields of one table as text through one prepared, forward-only query. The
 * constructor builds and prepares the query once, and each read call runs it again, binding the
 * key when there is one and collecting every returned row. A failure to prepare or run the query
 * surfaces as DataError.
 */
#include "reports/TableRows.h"

#include "core/DataError.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlBind.h"

#include <QSqlError>

namespace helvant {

TableRows::TableRows(Database& db, const QString& table, const QStringList& fields, const QString& keyField)
    : m_query(db.connection()), m_keyed(!keyField.isEmpty()), m_fieldCount(static_cast<int>(fields.size())) {
    QStringList columns;
    for (const QString& f : fields)
        columns << Schema::quote(f);
    // Without a key field the query has no WHERE clause and no placeholder, so read binds nothing
    // and ignores its argument.
    const QString where = m_keyed ? QStringLiteral(" WHERE %1 = ?").arg(Schema::quote(keyField)) : QString();
    m_query.setForwardOnly(true);
    if (!m_query.prepare(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                             .arg(columns.join(QStringLiteral(", ")), Schema::quote(table), where,
                                  db.storageOrder(table))))
        throw DataError(
            QStringLiteral("Не могу прочитать таблицу \"%1\": %2").arg(table, m_query.lastError().text()));
}

std::vector<QStringList> TableRows::read(const QString& key) {
    // The key always goes to placeholder 0, the only one the keyed query has.
    if (m_keyed)
        SqlBind::bind(m_query, 0, key);
    if (!m_query.exec())
        throw DataError(m_query.lastError().text());
    std::vector<QStringList> rows;
    while (m_query.next()) {
        QStringList values;
        values.reserve(m_fieldCount);
        for (int i = 0; i < m_fieldCount; ++i)
            values << m_query.value(i).toString();
        rows.push_back(std::move(values));
    }
    // Releases the active result so the same prepared query can be executed again by the next
    // read.
    m_query.finish();
    return rows;
}

} // namespace helvant
