#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <vector>

namespace helvant {

class Database;

// Chosen fields of a table's records as text, in the order the records were written, which is
// the order a cursor without a sort lists them in. Reads either every record or those whose key
// field equals a value (one indexed query when the field has an index). Only the named fields
// are ever read.
class TableRows {
public:
    // keyField empty: read() lists every record.
    TableRows(Database& db, const QString& table, const QStringList& fields, const QString& keyField = {});

    // The records whose key field equals key (every record without a key field), each as its
    // fields' texts in the order given.
    std::vector<QStringList> read(const QString& key = {});

private:
    QSqlQuery m_query;
    bool m_keyed;
    int m_fieldCount;
};

} // namespace helvant
