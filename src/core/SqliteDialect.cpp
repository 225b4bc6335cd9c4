#include "core/SqlDialect.h"

#include "core/DataError.h"
#include "core/NameOrder.h"
#include "core/Schema.h"
#include "core/TextFold.h"

#include <QSqlError>
#include <QSqlQuery>

namespace helvant {

namespace {

using Schema::quote;

QString errorText(const QSqlQuery& q) {
    const QString t = q.lastError().text().trimmed();
    return t.isEmpty() ? QStringLiteral("Ошибка базы данных") : t;
}

QString columnDefinition(const TableDef& table, std::size_t i) {
    const FieldDef& f = table.fields[i];
    QString col = quote(f.name) + (f.integer ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
    if (i == 0 && table.autoKey)
        col += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    return col;
}

// The embedded file: the connection's own functions fold letter case for every alphabet and the
// collation hv_name keeps the Russian alphabetical order (both registered by Database).
class SqliteDialect final : public SqlDialect {
public:
    QString driver() const override { return QStringLiteral("QSQLITE"); }

    QString rowId(const TableDef&) const override { return QStringLiteral("rowid"); }
    bool returnsNewRowId(QString&, const TableDef&) const override { return false; }
    QVariant boundValue(const TableDef&, const FieldDef&, const QString& text) const override { return text; }
    QVariant bindable(const QVariant& value) const override {
        // Qt's driver hands SQLite every text as UTF-16, and SQLite takes a first character U+FEFF
        // or U+FFFE for a byte-order mark: it would drop the one, and byte-swap the whole text
        // after the other. Such a text goes with a mark of its own in front, which SQLite takes off.
        if (value.metaType().id() != QMetaType::QString)
            return value;
        const auto* text = static_cast<const QString*>(value.constData());
        if (text->isEmpty() || (text->front() != QChar(0xFEFF) && text->front() != QChar(0xFFFE)))
            return value;
        return QString(QChar(QChar::ByteOrderMark) + *text);
    }

    QString readTerm(const FieldDef& field) const override {
        // Read as UTF-8 bytes: the driver's UTF-16 reading turns U+FFFE and U+FFFF into U+FFFD.
        return field.integer ? quote(field.name) : QStringLiteral("CAST(%1 AS BLOB)").arg(quote(field.name));
    }
    QString prefixMatch(const FieldDef& field, const QString& prefix, QVariantList& values) const override {
        const QString folded = TextFold::fold(prefix);
        const QString match = QStringLiteral("hv_prefix(%1, ?)").arg(quote(field.name));
        const QString past = field.alphabetic ? NameOrder::pastPrefix(folded) : digitsPast(field, folded);
        if (past.isEmpty()) {
            values << folded;
            return match;
        }
        // The names with the prefix lie together in the alphabetical order: their index reads
        // just that range, and the letter-case test then drops its other names (Ё beside Е).
        values << folded << past << folded;
        const QString collation = field.alphabetic ? Schema::nameCollation : QStringLiteral("BINARY");
        return QStringLiteral("(%1 COLLATE %2 >= ? AND %1 COLLATE %2 < ? AND %3)")
            .arg(quote(field.name), collation, match);
    }
    // A prefix of digits on a text field (a pass or card number) has no letter case: the texts
    // that start with it lie together in the byte order of the field's own index, up to the text
    // with its last digit one higher. Empty for any other prefix or field.
    static QString digitsPast(const FieldDef& field, const QString& prefix) {
        if (field.integer || prefix.isEmpty())
            return QString();
        for (const QChar c : prefix)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QString();
        return prefix.chopped(1) + QChar(prefix.back().unicode() + 1);
    }
    QString foldedEqual(const FieldDef& field, const QString& value, QVariantList& values) const override {
        values << TextFold::fold(value);
        return QStringLiteral("hv_fold(%1) = ?").arg(quote(field.name));
    }
    QString numberCompare(const FieldDef& field, const QString& op, const QString& number,
                          QVariantList& values) const override {
        // hv_numcmp compares the two texts as exact numbers; NULL when either is none.
        values << number;
        return QStringLiteral("hv_numcmp(%1, ?)").arg(quote(field.name)) + op + QLatin1Char('0');
    }
    QString orderTerm(const FieldDef& field, bool filtered) const override {
        // A filtered list is sorted after filtering: walking the sort field's index instead would
        // test every row of the table in index order, which is far slower for a narrow filter.
        const QString column = filtered ? QStringLiteral("(+%1)").arg(quote(field.name)) : quote(field.name);
        return field.alphabetic ? column + QStringLiteral(" COLLATE ") + Schema::nameCollation : column;
    }

    bool runsUnboundUnprepared() const override { return false; }
    bool keepsPreparedStatements() const override { return false; }

    QStringList createTable(const TableDef& table, int version) const override {
        QStringList cols;
        for (std::size_t i = 0; i < table.fields.size(); ++i)
            if (table.fields[i].since <= version)
                cols << columnDefinition(table, i);
        return {QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                    .arg(quote(table.name), cols.join(QStringLiteral(", ")))};
    }
    QString addColumn(const TableDef& table, std::size_t field) const override {
        return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
            .arg(quote(table.name), columnDefinition(table, field));
    }
    QStringList createIndex(const IndexDef& index) const override {
        if (index.serverOnly)
            return {};
        QStringList terms;
        for (const QString& field : index.fields)
            terms << (index.alphabetic ? quote(field) + QStringLiteral(" COLLATE ") + Schema::nameCollation
                                       : quote(field));
        return {QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                    .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quote(index.name),
                         quote(index.table), terms.join(QStringLiteral(", ")))};
    }
    // One program writes the file, inside transactions that hold all of it.
    QString rowVersion() const override { return QString(); }
    QString addRowVersion(const TableDef&) const override { return QString(); }
    QString rowLock() const override { return QString(); }
    QString wholeNumber(const QString& quotedColumn) const override {
        return QStringLiteral("CAST(%1 AS INTEGER)").arg(quotedColumn);
    }
    QStringList reorderNameIndexes() const override {
        return {QStringLiteral("REINDEX ") + Schema::nameCollation};
    }
    bool nullsSortFirst() const override { return true; }
    bool countsOpenRangesFaster() const override { return true; }
    bool perConnection(const TableDef&) const override { return false; }
    QString perConnectionTable(const TableDef&) const override { return QString(); }

    int schemaVersion(QSqlDatabase& db) const override {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
            throw DataError(errorText(q));
        return q.value(0).toInt();
    }
    QStringList storeSchemaVersion(int version) const override {
        return {QStringLiteral("PRAGMA user_version = %1").arg(version)};
    }
    QString migrationLock() const override { return QString(); }
    QString holdShared() const override { return QString(); }
    QString releaseShared() const override { return QString(); }
    QString holdExclusively() const override { return QString(); }
    bool connectionBroken(QSqlDatabase&) const override { return false; }
    int serverSocket(QSqlDatabase&) const override { return -1; }
    bool holdsNothing(QSqlDatabase& db) const override {
        QSqlQuery q(db);
        // The first statement reads the file header: a file that is not a database fails here.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
            throw DataError(errorText(q));
        return q.value(0).toInt() == 0 && schemaVersion(db) == 0;
    }
    QStringList tableNames(QSqlDatabase& db) const override { return db.tables(); }
    QStringList columnNames(QSqlDatabase& db, const QString& table) const override {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quote(table))))
            throw DataError(errorText(q));
        QStringList columns;
        while (q.next())
            columns << q.value(1).toString();
        if (q.lastError().isValid())
            throw DataError(errorText(q));
        return columns;
    }
    QHash<QString, QStringList> allColumnNames(QSqlDatabase& db) const override {
        QHash<QString, QStringList> out;
        for (const QString& table : tableNames(db))
            out.insert(table, columnNames(db, table));
        return out;
    }
    QStringList readOnlyStatements() const override { return {QStringLiteral("PRAGMA query_only=ON")}; }
    QString transactionLock(qint64) const override { return QString(); }
    QString changeChannel() const override { return QString(); }
    QStringList changeAnnouncer() const override { return {}; }
    QStringList announceChanges(const TableDef&) const override { return {}; }
};

} // namespace

const SqlDialect& SqlDialect::sqlite() {
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace helvant
