/*
 * Builds, once per DayQuery, a prepared forward-only SELECT of the given fields from table where
 * the date field and each extra field equal a bound value, ordered by the database's storage order
 * for that table. run only rebinds and executes it, so a walk over many days prepares one
 * statement.
 */
#include "reports/DayQuery.h"

#include "core/Database.h"
#include "core/Date.h"
#include "core/Schema.h"
#include "core/SqlBind.h"

#include <QSqlError>

namespace helvant {

DayQuery::DayQuery(Database& db, const QString& table, const QString& dateField, const QStringList& fields,
                   std::vector<std::pair<QString, QString>> alsoEqual)
    : m_query(db.connection()), m_fields(fields) {
    QStringList columns;
    for (const QString& f : fields)
        columns << Schema::quote(f);
    QString where = Schema::quote(dateField) + QStringLiteral(" = ?");
    // The extra values are kept in their conditions' order, so in run placeholder i + 1 takes
    // m_values[i] after the day at 0.
    for (auto& [field, value] : alsoEqual) {
        where += QStringLiteral(" AND ") + Schema::quote(field) + QStringLiteral(" = ?");
        m_values.push_back(std::move(value));
    }
    m_query.setForwardOnly(true);
    if (!m_query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                             .arg(columns.join(QStringLiteral(", ")), Schema::quote(table), where,
                                  db.storageOrder(table))))
        throw DataError(m_query.lastError().text());
}

void DayQuery::run(const Date& day) {
    SqlBind::bind(m_query, 0, day.text());
    for (std::size_t i = 0; i < m_values.size(); ++i)
        SqlBind::bind(m_query, static_cast<int>(i) + 1, m_values[i]);
    if (!m_query.exec())
        throw DataError(m_query.lastError().text());
}

QString DayQuery::value(const QString& field) const {
    // The name is looked up among the fields as given, so its index is the SELECT's column.
    const qsizetype index = m_fields.indexOf(field);
    if (index < 0)
        throw DataError(QStringLiteral("Поле \"%1\" не выбрано запросом").arg(field));
    return value(static_cast<int>(index));
}

} // namespace helvant
