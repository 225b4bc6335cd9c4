/*
 * Reads and writes fields of the first record of table params through a Table cursor. It also
 * turns the colsol text into a bed count, and its errors name the setting at fault.
 */
#include "core/Params.h"

#include "core/Decimal.h"
#include "core/ValueText.h"

#include <climits>

namespace helvant {

Params::Params(Database& db) : m_table(db, ParamKey::table) {}

QString Params::read(const QString& field) {
    if (!m_table.hasField(field))
        throw DataError(QStringLiteral("Поле \"%1\" не найдено в таблице \"params\"").arg(field));
    // Every read moves to the first record again, so a read sees that record whatever the cursor
    // did before.
    m_table.first();
    if (m_table.eof())
        return QString();
    return m_table.field(field);
}

void Params::write(const QList<QPair<QString, QString>>& fields) {
    m_table.first();
    if (m_table.eof())
        m_table.insert(); // a lost record is written anew rather than silently dropping the change
    else
        m_table.edit();
    // Fields are set in list order, so a field named twice keeps its last value.
    for (const auto& [field, value] : fields)
        m_table.setField(field, value);
    m_table.post();
}

int Params::bedCountOf(const QString& colsol) {
    const auto v = ValueText::tryParseWhole(colsol);
    // The value must also fit an int; a larger whole number falls through to the "not a whole
    // number" message.
    if (v && *v >= INT_MIN && *v <= INT_MAX)
        return static_cast<int>(*v);
    // Names the setting, so the administrator knows what to correct.
    const QString text =
        colsol.isEmpty()
            ? QStringLiteral("Количество соляриев в настройках (colsol) не задано")
            : QStringLiteral("Количество соляриев в настройках (colsol) не является целым числом: \"%1\"")
                  .arg(colsol);
    throw NumberFormatError(text.toStdString());
}

} // namespace helvant
