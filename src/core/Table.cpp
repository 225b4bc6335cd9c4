#include "core/Table.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlBind.h"
#include "core/SqlDialect.h"
#include "core/ValueText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace helvant {

namespace {

constexpr int kPageSize = 128;

// What failed, for the administrator's message: the operation first, then the driver's text.
enum class Operation { Read, Write, Delete };

QString failureSentence(Operation op, const QString& table) {
    QString sentence;
    switch (op) {
    case Operation::Read:
        sentence = QStringLiteral("Не удалось прочитать таблицу \"%1\".");
        break;
    case Operation::Write:
        sentence = QStringLiteral("Не удалось сохранить запись в таблице \"%1\".");
        break;
    case Operation::Delete:
        sentence = QStringLiteral("Не удалось удалить записи из таблицы \"%1\".");
        break;
    }
    return sentence.arg(table);
}

// The statement run with its values; read it before the next statement of the same text runs.
std::shared_ptr<QSqlQuery> prepared(Database& db, Operation op, const QString& table, const QString& sql,
                                    const QVariantList& values) {
    bool ok = false;
    std::shared_ptr<QSqlQuery> q;
    try {
        q = db.prepare(sql, ok);
    } catch (const DataError& e) {
        throw DataError(failureSentence(op, table) + QLatin1Char('\n') + e.text());
    }
    if (!ok)
        throw db.statementFailed(failureSentence(op, table), q->lastError());
    for (int i = 0; i < values.size(); ++i)
        SqlBind::bind(*q, i, values[i]);
    if (!q->exec())
        throw db.statementFailed(failureSentence(op, table), q->lastError());
    return q;
}

// Moves to the next row of a result. A row that cannot be read (a damaged page) is an error, never
// the end of the list: the list would look complete while missing records.
bool nextRow(Database& db, QSqlQuery& q, const QString& table) {
    if (q.next())
        return true;
    if (q.lastError().isValid())
        throw db.statementFailed(failureSentence(Operation::Read, table), q.lastError());
    return false;
}

// The row ids listed as "4,9,12"; anything else in the text is a broken answer, not an id.
QVector<qint64> idsFromText(const QString& text, const QString& table) {
    QVector<qint64> ids;
    if (text.isEmpty())
        return ids;
    ids.reserve(static_cast<int>(text.size() / 4));
    const auto broken = [&] {
        return DataError(failureSentence(Operation::Read, table) +
                         QStringLiteral("\nневерный список записей"));
    };
    for (const QStringView part : QStringView(text).tokenize(u',')) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok);
        if (!ok)
            throw broken();
        ids.push_back(id);
    }
    return ids;
}

} // namespace

Table::Table(Database& db, const QString& tableName)
    : m_db(db), m_name(tableName), m_def(Schema::find(tableName)) {
    if (m_def == nullptr || !db.hasTable(tableName))
        throw DataError(QStringLiteral("Таблица \"%1\" не найдена в базе данных").arg(tableName));
    m_quotedName = Schema::quote(m_name);
    m_rowId = db.dialect().rowId(*m_def);
    if (!db.dialect().perConnection(*m_def))
        m_version = db.dialect().rowVersion();
    QStringList cols;
    for (const auto& f : m_def->fields)
        cols << db.dialect().readTerm(f);
    m_selectList = cols.join(QStringLiteral(", "));
}

QStringList Table::fieldNames() const {
    QStringList names;
    for (const auto& f : m_def->fields)
        names << f.name;
    return names;
}

bool Table::hasField(const QString& field) const {
    for (const auto& f : m_def->fields)
        if (f.name == field)
            return true;
    return false;
}

int Table::fieldIndex(const QString& name) const {
    for (std::size_t i = 0; i < m_def->fields.size(); ++i)
        if (m_def->fields[i].name == name)
            return static_cast<int>(i);
    throw DataError(QStringLiteral("Поле \"%1\" не найдено в таблице \"%2\"").arg(name, m_name));
}

void Table::setFilter(const Filter& filter) {
    QVariantList probe;
    filter.toSql(*m_def, m_db.dialect(), probe); // refuses unknown fields now rather than at the next read
    m_filter = filter;
    m_loaded = false;
    m_pos = 0;
}

void Table::setSort(const QString& field) {
    if (!field.isEmpty())
        fieldIndex(field);
    m_sort = field;
    m_loaded = false;
    m_pos = 0;
}

QString Table::whereClause(QVariantList& values) const {
    return m_filter.toSql(*m_def, m_db.dialect(), values);
}

QString Table::orderClause() const {
    if (m_sort.isEmpty())
        return m_rowId;
    const FieldDef& field = m_def->fields[static_cast<std::size_t>(fieldIndex(m_sort))];
    return m_db.dialect().orderTerm(field, !m_filter.isEmpty()) + QStringLiteral(", ") + m_rowId;
}

void Table::reload(qint64 keepRowId) const {
    QVariantList values;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                            .arg(m_rowId, m_quotedName, whereClause(values), orderClause());
    const SqlDialect& dialect = m_db.dialect();
    const auto query = prepared(m_db, Operation::Read, m_name, dialect.rowIdList(sql), values);
    QSqlQuery& q = *query;
    QVector<qint64> ids;
    if (dialect.rowIdsAsOneText()) {
        if (nextRow(m_db, q, m_name))
            ids = idsFromText(q.value(0).toString(), m_name);
    } else {
        while (nextRow(m_db, q, m_name))
            ids.push_back(q.value(0).toLongLong());
    }
    m_rowIds = std::move(ids);
    m_loaded = true;
    m_seenGeneration = m_db.generation(m_name);
    m_follow = 0;
    m_page = Page();
    if (keepRowId != 0) {
        const int found = static_cast<int>(m_rowIds.indexOf(keepRowId));
        if (found >= 0) {
            m_pos = found;
            return;
        }
    }
    m_pos = std::min(m_pos, static_cast<int>(m_rowIds.size()));
}

qint64 Table::recordToKeep() const {
    if (m_follow != 0)
        return m_follow;
    return m_loaded && m_pos >= 0 && m_pos < m_rowIds.size() ? m_rowIds[m_pos] : 0;
}

void Table::syncWithDatabase() const {
    if (m_loaded && m_seenGeneration == m_db.generation(m_name))
        return;
    reload(recordToKeep());
}

void Table::refresh() {
    reload(recordToKeep());
}

void Table::first() {
    if (m_state != State::Browse)
        cancel();
    reload(0);
    m_pos = 0;
}

void Table::next() {
    syncWithDatabase();
    if (m_pos < m_rowIds.size())
        ++m_pos;
}

void Table::prior() {
    syncWithDatabase();
    if (m_pos > 0)
        --m_pos;
}

void Table::last() {
    syncWithDatabase();
    m_pos = std::max(0, static_cast<int>(m_rowIds.size()) - 1);
}

bool Table::eof() const {
    syncWithDatabase();
    return m_pos >= m_rowIds.size();
}

int Table::recordCount() const {
    syncWithDatabase();
    return static_cast<int>(m_rowIds.size());
}

int Table::recordNumber() const {
    syncWithDatabase();
    if (m_rowIds.isEmpty())
        return 0;
    return std::min(m_pos, static_cast<int>(m_rowIds.size()) - 1) + 1;
}

void Table::moveTo(int n) {
    syncWithDatabase();
    m_pos = std::clamp(n - 1, 0, static_cast<int>(m_rowIds.size()));
}

bool Table::locate(const QString& field, const QString& value, Match match) {
    fieldIndex(field);
    syncWithDatabase();
    const Filter target =
        match == Match::Prefix ? Filter::startsWith(field, value) : Filter::equal(field, value);
    QVariantList values;
    const QString where = Filter::allOf({m_filter, target}).toSql(*m_def, m_db.dialect(), values);
    const auto query = prepared(m_db, Operation::Read, m_name,
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                                    .arg(m_rowId, m_quotedName, where, orderClause()),
                                values);
    QSqlQuery& q = *query;
    if (!nextRow(m_db, q, m_name))
        return false;
    const int found = static_cast<int>(m_rowIds.indexOf(q.value(0).toLongLong()));
    if (found < 0)
        return false;
    if (m_state != State::Browse)
        cancel();
    m_pos = found;
    return true;
}

const QStringList& Table::currentValues() const {
    syncWithDatabase();
    requireRecord();
    return valuesAt(m_pos);
}

const QStringList& Table::valuesAt(int index) const {
    const int pageStart = index / kPageSize * kPageSize;
    if (m_page.start != pageStart) {
        const int end = std::min(pageStart + kPageSize, static_cast<int>(m_rowIds.size()));
        QStringList marks;
        QVariantList ids;
        for (int i = pageStart; i < end; ++i) {
            marks << QStringLiteral("?");
            ids << m_rowIds[i];
        }
        const auto query =
            prepared(m_db, Operation::Read, m_name,
                     QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                         .arg(m_rowId, m_selectList, m_quotedName, marks.join(QLatin1Char(','))),
                     ids);
        QSqlQuery& q = *query;
        QHash<qint64, QStringList> byId;
        const int n = static_cast<int>(m_def->fields.size());
        while (nextRow(m_db, q, m_name)) {
            QStringList row;
            row.reserve(n);
            for (int c = 0; c < n; ++c)
                row << SqlBind::text(q.value(c + 1));
            byId.insert(q.value(0).toLongLong(), row);
        }
        m_page.start = pageStart;
        m_page.rows.clear();
        for (int i = pageStart; i < end; ++i)
            m_page.rows.push_back(byId.value(m_rowIds[i], QStringList(n, QString())));
    }
    return m_page.rows[index - pageStart];
}

QString Table::fieldAt(int n, const QString& name) const {
    const int idx = fieldIndex(name);
    syncWithDatabase();
    if (n < 1 || n > m_rowIds.size())
        throw DataError(QStringLiteral("Таблица \"%1\": нет записи %2").arg(m_name).arg(n));
    return valuesAt(n - 1)[idx];
}

void Table::requireRecord() const {
    if (m_pos >= m_rowIds.size())
        throw DataError(QStringLiteral("Таблица \"%1\": нет текущей записи").arg(m_name));
}

QString Table::field(const QString& name) const {
    const int idx = fieldIndex(name);
    if (m_state != State::Browse) {
        auto it = m_pending.constFind(idx);
        if (it != m_pending.constEnd())
            return *it;
        if (m_state == State::Insert)
            return QString();
    }
    return currentValues()[idx];
}

std::int64_t Table::fieldInt(const QString& name) const {
    const QString text = field(name);
    if (auto v = ValueText::tryParseWhole(text))
        return *v;
    throw DataError(QStringLiteral("Поле \"%1\" таблицы \"%2\": \"%3\" не является целым числом")
                        .arg(name, m_name, text));
}

qint64 Table::rowId() const {
    syncWithDatabase();
    return m_pos < m_rowIds.size() ? m_rowIds[m_pos] : 0;
}

void Table::insert() {
    if (m_state != State::Browse)
        cancel();
    m_pending.clear();
    m_state = State::Insert;
}

void Table::edit() {
    if (m_state == State::Edit)
        return;
    if (m_state == State::Insert)
        return; // still inserting: the fields go into the new record
    syncWithDatabase();
    requireRecord();
    if (!m_version.isEmpty())
        m_editedVersion = storedVersion();
    m_pending.clear();
    m_state = State::Edit;
}

void Table::editLatest() {
    if (m_state != State::Browse) {
        edit();
        return;
    }
    syncWithDatabase();
    requireRecord();
    if (const QString lock = m_db.dialect().rowLock(); !lock.isEmpty()) {
        const qint64 rowId = m_rowIds[m_pos];
        prepared(m_db, Operation::Read, m_name,
                 QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(m_rowId, m_quotedName) + lock, {rowId});
        refresh();
        // The list no longer holds the record when another station deleted it, or changed it so
        // that the filter leaves it out.
        if (m_pos >= m_rowIds.size() || m_rowIds[m_pos] != rowId)
            refuseStale(stored(rowId) ? changedElsewhere : deletedElsewhere);
    }
    edit();
}

qint64 Table::storedVersion() {
    const auto query = prepared(m_db, Operation::Read, m_name,
                                QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                    .arg(m_version, m_selectList, m_quotedName, m_rowId),
                                {m_rowIds[m_pos]});
    QSqlQuery& q = *query;
    if (!nextRow(m_db, q, m_name))
        refuseStale(deletedElsewhere);
    const qint64 version = q.value(0).toLongLong();
    const QStringList stored = [&] {
        QStringList row;
        for (int c = 0; c < static_cast<int>(m_def->fields.size()); ++c)
            row << SqlBind::text(q.value(c + 1));
        return row;
    }();
    if (stored != currentValues())
        refuseStale(changedElsewhere);
    return version;
}

bool Table::stored(qint64 rowId) {
    const auto query =
        prepared(m_db, Operation::Read, m_name,
                 QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_quotedName, m_rowId), {rowId});
    return nextRow(m_db, *query, m_name);
}

void Table::refuseStale(const QString& why) {
    cancel();
    m_db.touch(m_name);
    throw DataError(why);
}

void Table::setField(const QString& field, const QString& value) {
    const int idx = fieldIndex(field);
    if (m_state == State::Browse)
        throw DataError(QStringLiteral("Таблица \"%1\" не в режиме изменения").arg(m_name));
    m_pending.insert(idx, value);
}

void Table::post() {
    if (m_state == State::Browse)
        return;
    QStringList cols;
    QVariantList values;
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it) {
        const auto& f = m_def->fields[static_cast<std::size_t>(it.key())];
        cols << Schema::quote(f.name);
        values << m_db.dialect().boundValue(*m_def, f, *it);
    }
    qint64 rowId = 0;
    if (m_state == State::Insert) {
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_quotedName);
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_quotedName, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        const bool returnsRowId = m_db.dialect().returnsNewRowId(sql, *m_def);
        const auto query = prepared(m_db, Operation::Write, m_name, sql, values);
        QSqlQuery& q = *query;
        if (returnsRowId)
            rowId = nextRow(m_db, q, m_name) ? q.value(0).toLongLong() : 0;
        else
            rowId = q.lastInsertId().toLongLong();
    } else {
        rowId = m_rowIds[m_pos];
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral(" = ?");
            QString where = m_rowId + QStringLiteral(" = ?");
            values << rowId;
            if (!m_version.isEmpty()) {
                // Written only over the version this cursor read: a record another station wrote
                // meanwhile is not overwritten.
                sets << QStringLiteral("%1 = %1 + 1").arg(m_version);
                where += QStringLiteral(" AND %1 = ?").arg(m_version);
                values << m_editedVersion;
            }
            const auto query = prepared(m_db, Operation::Write, m_name,
                                        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                            .arg(m_quotedName, sets.join(QStringLiteral(", ")), where),
                                        values);
            const QSqlQuery& q = *query;
            if (q.numRowsAffected() == 0 && !m_version.isEmpty())
                refuseStale(stored(rowId) ? changedElsewhere : deletedElsewhere);
            if (q.numRowsAffected() == 0) {
                // Deleted meanwhile: the change has nowhere to go, and the list is out of date.
                cancel();
                m_db.touch(m_name);
                throw DataError(QStringLiteral("Таблица \"%1\": запись не найдена").arg(m_name));
            }
        }
    }
    m_pending.clear();
    m_state = State::Browse;
    m_db.touch(m_name);
    // The list is read again at its next use, staying on this record. The record is stored
    // already: a failure to read the list then is a failure to read, not of this post.
    m_follow = rowId;
}

void Table::cancel() {
    m_pending.clear();
    m_state = State::Browse;
}

void Table::removeAll() {
    cancel();
    QVariantList values;
    const QString where = whereClause(values);
    prepared(m_db, Operation::Delete, m_name,
             QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_quotedName, where), values);
    m_db.touch(m_name);
    reload(0);
    m_pos = 0;
}

void Table::remove() {
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    m_state = State::Browse;
    m_pending.clear();
    syncWithDatabase();
    requireRecord();
    if (m_version.isEmpty()) {
        prepared(m_db, Operation::Delete, m_name,
                 QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_quotedName, m_rowId), {m_rowIds[m_pos]});
    } else {
        // Only the record as this cursor read it: one another station changed meanwhile stays.
        const qint64 rowId = m_rowIds[m_pos];
        const auto query = prepared(
            m_db, Operation::Delete, m_name,
            QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(m_quotedName, m_rowId, m_version),
            {rowId, storedVersion()});
        if (query->numRowsAffected() == 0)
            refuseStale(stored(rowId) ? changedElsewhere : deletedElsewhere);
    }
    m_db.touch(m_name);
    const int keep = m_pos;
    reload(0);
    m_pos = std::min(keep, static_cast<int>(m_rowIds.size()));
}

} // namespace helvant
