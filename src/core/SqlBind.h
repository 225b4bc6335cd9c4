#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace helvant::SqlBind {

// Binds value to the prepared statement's placeholder at index (from 0) so that the database
// receives it exactly as it is, on either engine. Every value the program binds goes through here.
void bind(QSqlQuery& q, int index, const QVariant& value);

// UTF-8 as the text it encodes, a leading U+FEFF included (Qt's own reading drops it).
QString fromUtf8(QByteArrayView utf8);
// A value read from the database as text: a field read as UTF-8 bytes (SqlDialect::readTerm)
// decoded exactly, anything else as Qt converts it.
QString text(const QVariant& value);

} // namespace helvant::SqlBind
