/*
 * Binds values through the dialect matching the query's driver, and reads database values back as
 * text, decoding byte values as UTF-8.
 */
#include "core/SqlBind.h"

#include "core/SqlDialect.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringDecoder>

namespace helvant::SqlBind {

void bind(QSqlQuery& q, int index, const QVariant& value) {
    const QSqlDriver* driver = q.driver();
    // No driver, or any engine but PostgreSQL, takes the SQLite dialect.
    const SqlDialect& dialect = driver != nullptr && driver->dbmsType() == QSqlDriver::PostgreSQL
                                    ? SqlDialect::postgres()
                                    : SqlDialect::sqlite();
    q.bindValue(index, dialect.bindable(value));
}

QString fromUtf8(QByteArrayView utf8) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(utf8);
}

QString text(const QVariant& value) {
    // Only byte arrays are decoded here; other values use QVariant's own conversion.
    if (value.metaType().id() == QMetaType::QByteArray)
        return fromUtf8(*static_cast<const QByteArray*>(value.constData()));
    return value.toString();
}

} // namespace helvant::SqlBind
