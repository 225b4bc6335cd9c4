/*
 * Turns a Filter tree into a WHERE condition. Grouping nodes join their parenthesised children
 * with AND or OR. Each comparison looks its field up in the table definition and then either hands
 * the work to the SqlDialect (numbers, like-matches, match-all and match-none conditions) or
 * writes a column, an operator and a "?" placeholder. Values are appended to the list in the same
 * left-to-right order as their placeholders.
 */
#include "core/Filter.h"

#include "core/DataError.h"
#include "core/Schema.h"
#include "core/SqlDialect.h"
#include "core/ValueText.h"

namespace helvant {

namespace {

const FieldDef& fieldOf(const TableDef& def, const QString& name) {
    for (const auto& f : def.fields)
        if (f.name == name)
            return f;
    // An unknown field name is an error rather than a condition matching nothing.
    throw DataError(QStringLiteral("Поле \"%1\" не найдено в таблице \"%2\"").arg(name, def.name));
}

QString opText(Filter::Op op) {
    switch (op) {
    case Filter::Op::Equal:
        return QStringLiteral(" = ");
    case Filter::Op::NotEqual:
        return QStringLiteral(" <> ");
    case Filter::Op::Less:
        return QStringLiteral(" < ");
    case Filter::Op::LessOrEqual:
        return QStringLiteral(" <= ");
    case Filter::Op::Greater:
        return QStringLiteral(" > ");
    case Filter::Op::GreaterOrEqual:
        return QStringLiteral(" >= ");
    // Like has no operator text; toSql handles it before opText is reached, and compareNumber
    // turns it into Equal.
    case Filter::Op::Like:
        break;
    }
    return QString();
}

} // namespace

Filter Filter::cmp(const QString& field, Op op, const QString& value) {
    Filter f;
    f.m_kind = Kind::Compare;
    f.m_field = field;
    f.m_op = op;
    f.m_value = value;
    return f;
}

Filter Filter::compareNumber(const QString& field, Op op, const QString& number) {
    Filter f = cmp(field, op == Op::Like ? Op::Equal : op, number);
    f.m_numeric = true;
    return f;
}

Filter Filter::group(bool any, std::vector<Filter> parts) {
    // Empty parts are dropped, so a group of nothing matches everything and a group of one is that
    // part itself, without extra parentheses.
    std::erase_if(parts, [](const Filter& p) { return p.isEmpty(); });
    if (parts.empty())
        return Filter();
    if (parts.size() == 1)
        return std::move(parts.front());
    Filter f;
    f.m_kind = any ? Kind::Or : Kind::And;
    f.m_parts = std::move(parts);
    return f;
}

QString Filter::toSql(const TableDef& def, const SqlDialect& dialect, QVariantList& values) const {
    switch (m_kind) {
    case Kind::None:
        return dialect.anyMatch();
    case Kind::And:
    case Kind::Or: {
        QStringList parts;
        for (const auto& p : m_parts)
            parts << QLatin1Char('(') + p.toSql(def, dialect, values) + QLatin1Char(')');
        return parts.join(m_kind == Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    case Kind::Compare:
        break;
    }
    const FieldDef& field = fieldOf(def, m_field);
    const QString column = Schema::quote(field.name);
    if (m_numeric)
        return dialect.numberCompare(field, opText(m_op), m_value, values);
    if (m_op == Op::Like) {
        if (m_value.endsWith(QLatin1Char('*')))
            return dialect.prefixMatch(field, m_value.chopped(1), values);
        return dialect.foldedEqual(field, m_value, values);
    }
    if (field.integer) {
        const auto whole = ValueText::tryParseWhole(m_value);
        // A text that is no whole number yields the dialect's never-matching condition and binds
        // no value.
        if (!whole)
            return dialect.noMatch();
        values << QVariant::fromValue<qlonglong>(*whole);
        return column + opText(m_op) + QLatin1Char('?');
    }
    values << m_value;
    return column + opText(m_op) + QLatin1Char('?');
}

} // namespace helvant
