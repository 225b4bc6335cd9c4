#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace helvant {

class Database;
class Date;

// The records of one day of a table, in the order they were written: what filtering the table
// by its date field equal to the day's key lists, as one prepared, indexed query that is run
// again for each day of a walk. Further conditions (field equal to a value) narrow it in SQL.
class DayQuery {
public:
    DayQuery(Database& db, const QString& table, const QString& dateField, const QStringList& fields,
             std::vector<std::pair<QString, QString>> alsoEqual = {});

    // Runs the query for day; the records are then read with next() and value().
    void run(const Date& day);
    bool next() { return m_query.next(); }
    // The field at index (in the order given) of the current record, as text; NULL reads as "".
    QString value(int index) const { return m_query.value(index).toString(); }
    // The field of the current record named so (one of those given), as text; NULL reads as "".
    // Throws DataError for a field the query does not select.
    QString value(const QString& field) const;
    // Ends the current day's reading.
    void finish() { m_query.finish(); }

private:
    QSqlQuery m_query;
    QStringList m_fields;
    std::vector<QString> m_values;
};

} // namespace helvant
