#pragma once

#include "core/Table.h"

#include <QList>
#include <QPair>
#include <QString>

namespace helvant {

class Database;

// The salon's settings record: the one record of table params.
class Params {
public:
    explicit Params(Database& db);

    // The named field's text; empty for an empty field or an empty table.
    // A field the table does not have is a DataError.
    QString read(const QString& field);
    // Sets the fields and stores the record at once.
    void write(const QList<QPair<QString, QString>>& fields);
    void write(const QString& field, const QString& value) { write({{field, value}}); }

    // The currency is KZT exactly when refield1 holds "KZT"; anything else means roubles.
    static bool isKzt(const QString& refield1) { return refield1 == QStringLiteral("KZT"); }
    // A reservable function is open exactly when its key holds "0".
    static bool isRightOpen(const QString& keyValue) { return keyValue == QStringLiteral("0"); }
    // colsol as a whole number; throws NumberFormatError with the text otherwise.
    static int bedCountOf(const QString& colsol);

    bool kzt() { return isKzt(read(QStringLiteral("refield1"))); }
    bool rightOpen(const QString& key) { return isRightOpen(read(key)); }
    int bedCount() { return bedCountOf(read(QStringLiteral("colsol"))); }

private:
    Table m_table;
};

} // namespace helvant
