#pragma once

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

namespace helvant {

class SqlDialect;
struct TableDef;

// A filter built as data, never from concatenated text: it becomes parameterised SQL, so a
// value holding quotes, "%", "_" or "*" is only ever a literal.
class Filter {
public:
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Like };

    Filter() = default; // matches everything

    static Filter equal(const QString& field, const QString& value) { return cmp(field, Op::Equal, value); }
    static Filter notEqual(const QString& field, const QString& value) {
        return cmp(field, Op::NotEqual, value);
    }
    static Filter less(const QString& field, const QString& value) { return cmp(field, Op::Less, value); }
    static Filter lessOrEqual(const QString& field, const QString& value) {
        return cmp(field, Op::LessOrEqual, value);
    }
    static Filter greater(const QString& field, const QString& value) {
        return cmp(field, Op::Greater, value);
    }
    static Filter greaterOrEqual(const QString& field, const QString& value) {
        return cmp(field, Op::GreaterOrEqual, value);
    }
    // "like": a trailing "*" makes a prefix match; without it the whole value must match.
    // Letter case is ignored for every alphabet. Any other "*" is a literal.
    static Filter like(const QString& field, const QString& pattern) { return cmp(field, Op::Like, pattern); }
    static Filter startsWith(const QString& field, const QString& prefix) {
        return cmp(field, Op::Like, prefix + QLatin1Char('*'));
    }
    // The field read as a number compared with `number` (both in the stored decimal form, "2,5"):
    // a record whose field is no number never matches.
    static Filter compareNumber(const QString& field, Op op, const QString& number);
    static Filter allOf(std::vector<Filter> parts) { return group(false, std::move(parts)); }
    static Filter anyOf(std::vector<Filter> parts) { return group(true, std::move(parts)); }

    bool isEmpty() const { return m_kind == Kind::None; }

    // The WHERE condition for def's table on the dialect's engine, appending the bound values in
    // order. Throws DataError for a field the table does not have. A whole-number field compared
    // with a text that is no whole number matches nothing.
    QString toSql(const TableDef& def, const SqlDialect& dialect, QVariantList& values) const;

private:
    enum class Kind { None, Compare, And, Or };
    static Filter cmp(const QString& field, Op op, const QString& value);
    static Filter group(bool any, std::vector<Filter> parts);

    Kind m_kind = Kind::None;
    QString m_field;
    Op m_op = Op::Equal;
    QString m_value;
    bool m_numeric = false;
    std::vector<Filter> m_parts;
};

} // namespace helvant
