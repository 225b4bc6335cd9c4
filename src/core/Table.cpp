// How a cursor reads its list
//
// The list is never read whole. Its order is the sort field (in the engine's order for it, names
// in the Russian alphabet) and then the row identity, so every record has a place no other shares,
// and the records after (or before) a known one are found by seeking: "key > k, or key = k and
// row > r", which an index on the sort field answers by reading only the rows asked for.
//
// - The number of listed records comes from a count of its own, run when first asked after the
//   list changed. A filtered list shown in a grid is instead counted a slice at a time: the
//   listed records among the next rows of the table in the order of their identities, whatever
//   the list's order, so each slice reads a range of the table's key. What is counted so far is
//   listed, so moving, reading fields and the grid go on while the rest is counted.
// - A filtered page is first looked for among the next rows of the sort order alone, a few
//   pages' worth of them (the probe): where the filter lists many rows, as the first letters of
//   a quick search do, the page is among them, and the engine need not gather and sort every
//   row the filter lists to find the first of them. Where the probe finds too few, the page is
//   read as the filter's indexes give it.
// - Records are read in pages of kPageSize at fixed positions (page p holds positions
//   p * kPageSize onwards) and a few pages are kept. A page is read by seeking from a neighbour
//   already kept (the next page after the last record of the page before, the one before from the
//   first record of the page after), else around the current record when that lies in it, else,
//   for a far jump such as a drag of the scroll bar, by OFFSET counted from the nearer end of the
//   list (so the last page is as quick to reach as the first).
// - A position (recordNumber, moveTo, next, prior, fieldAt) is an index into these pages. The
//   current record is kept with its position as soon as the cursor moves, so the record to stay
//   on is known when the list must be read again.
// - locate and staying on a record after a re-read find the record first, then its position by
//   counting the listed records before its key.
// - A seek is run as up to three ranges, one after the other until the page is full: the rest of
//   the anchor's own key (key = k and row > r), the keys beyond it (key > k), and the empty sort
//   fields (NULL) where they lie that way (first on the embedded file, last on a server, as each
//   engine orders them). Each is a range an index on the sort field reads directly.
//
// The database's generation of the table tells when anything here is out of date: then the pages,
// the count and the positions are read afresh, staying on the same record where it is listed.

#include "core/Table.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "core/SqlBind.h"
#include "core/SqlDialect.h"
#include "core/ValueText.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdlib>

namespace helvant {

namespace {

constexpr int kPageSize = 128;
// Pages a cursor keeps: a few screens around where the grid was last painted.
constexpr std::size_t kPagesKept = 32;
// Rows counted at once when a filtered list is first shown.
constexpr int kFirstSlice = 2048;
// Rows of the sort order a filtered page is first looked for among (see the top of this file).
constexpr int kProbeRows = 4096;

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
    return db.run(failureSentence(op, table), sql, values);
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
    m_emptyRow = QStringList(static_cast<int>(m_def->fields.size()), QString());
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

const FieldDef* Table::sortDef() const {
    return m_sort.isEmpty() ? nullptr : &m_def->fields[static_cast<std::size_t>(fieldIndex(m_sort))];
}

QString Table::sortTerm(Reading reading) const {
    return m_db.dialect().orderTerm(*sortDef(), reading == Reading::Listed && !m_filter.isEmpty());
}

QString Table::orderClause(bool forward, Reading reading) const {
    const QString direction = forward ? QString() : QStringLiteral(" DESC");
    if (m_sort.isEmpty())
        return m_rowId + direction;
    return sortTerm(reading) + direction + QStringLiteral(", ") + m_rowId + direction;
}

QString Table::listedAnd(const QString& where, const QVariantList& values, QVariantList& bound) const {
    QString condition = whereClause(bound);
    if (!where.isEmpty())
        condition = QStringLiteral("(%1) AND (%2)").arg(condition, where);
    bound << values;
    return condition;
}

QString Table::rowColumns() const {
    const QString keyNull =
        m_sort.isEmpty()
            ? QStringLiteral("0")
            : QStringLiteral("CASE WHEN %1 IS NULL THEN 1 ELSE 0 END").arg(Schema::quote(m_sort));
    return QStringLiteral("%1, %2, %3").arg(m_rowId, keyNull, m_selectList);
}

QVector<Table::Row> Table::readRows(const QString& where, const QVariantList& values, bool forward, int limit,
                                    int offset, const Segment* probe) const {
    if (limit <= 0)
        return {};
    if (probe != nullptr && offset == 0 && limit > 1 && !m_filter.isEmpty()) {
        QVariantList bound = probe->values;
        QString rows = QStringLiteral("SELECT %1 FROM %2").arg(probeColumns(), m_quotedName);
        if (!probe->where.isEmpty())
            rows += QStringLiteral(" WHERE ") + probe->where;
        rows +=
            QStringLiteral(" ORDER BY %1 LIMIT %2").arg(orderClause(forward, Reading::Bare)).arg(kProbeRows);
        const QString listed = whereClause(bound);
        const auto query =
            prepared(m_db, Operation::Read, m_name,
                     QStringLiteral("SELECT %1 FROM (%2) AS %3 WHERE %4 ORDER BY %5 LIMIT %6")
                         .arg(rowColumns(), rows, m_quotedName, listed, orderClause(forward, Reading::Bare))
                         .arg(limit),
                     bound);
        QVector<Row> found = rowsOf(*query, forward);
        if (found.size() == limit)
            return found;
    }
    QVariantList bound;
    const QString condition = listedAnd(where, values, bound);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                      .arg(rowColumns(), m_quotedName, condition, orderClause(forward))
                      .arg(limit);
    if (offset > 0)
        sql += QStringLiteral(" OFFSET %1").arg(offset);
    const auto query = prepared(m_db, Operation::Read, m_name, sql, bound);
    return rowsOf(*query, forward);
}

QVector<Table::Row> Table::rowsOf(QSqlQuery& q, bool forward) const {
    QVector<Row> rows;
    const int n = static_cast<int>(m_def->fields.size());
    while (nextRow(m_db, q, m_name)) {
        Row row;
        row.id = q.value(0).toLongLong();
        row.keyNull = q.value(1).toInt() != 0;
        row.values.reserve(n);
        for (int c = 0; c < n; ++c)
            row.values << SqlBind::text(q.value(c + 2));
        rows.push_back(std::move(row));
    }
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// The runs of the list from anchor onwards (forward) or back from it, in the order they are met:
// the anchor's key beyond its row, the filled keys beyond it, and the empty keys where they lie
// that way.
QVector<Table::Segment> Table::seekSegments(const Row& anchor, bool forward, bool inclusive,
                                            Reading reading) const {
    const QString idOp =
        (forward ? QStringLiteral(">") : QStringLiteral("<")) + (inclusive ? QStringLiteral("=") : QString());
    if (m_sort.isEmpty())
        return {{QStringLiteral("%1 %2 ?").arg(m_rowId, idOp), {anchor.id}}};
    const FieldDef& field = *sortDef();
    const QString column = Schema::quote(field.name);
    const QString key = sortTerm(reading);
    QVector<Segment> out;
    if (anchor.keyNull) {
        out.push_back({QStringLiteral("%1 IS NULL AND %2 %3 ?").arg(column, m_rowId, idOp), {anchor.id}});
    } else {
        // The records of the same key beyond the anchor's row, then those of the keys beyond:
        // two ranges an index on the sort field reads directly.
        const QString text = anchor.values[fieldIndex(m_sort)];
        QVariant value = text;
        if (field.integer)
            if (const auto whole = ValueText::tryParseWhole(text))
                value = QVariant::fromValue<qlonglong>(*whole);
        const QString keyOp = forward ? QStringLiteral(">") : QStringLiteral("<");
        out.push_back({QStringLiteral("%1 = ? AND %2 %3 ?").arg(key, m_rowId, idOp), {value, anchor.id}});
        out.push_back({QStringLiteral("%1 %2 ?").arg(key, keyOp), {value}});
    }
    // The empty keys lie before the filled ones where the engine sorts them first.
    const bool emptyFirst = m_db.dialect().nullsSortFirst();
    const bool otherRunAhead = anchor.keyNull ? forward == emptyFirst : forward != emptyFirst;
    if (otherRunAhead)
        out.push_back(
            {QStringLiteral("%1 IS %2NULL").arg(column, anchor.keyNull ? QStringLiteral("NOT ") : QString()),
             {}});
    return out;
}

QVector<Table::Row> Table::seek(const Row& anchor, bool forward, bool inclusive, int limit) const {
    QVector<Row> rows;
    const QVector<Segment> segments = seekSegments(anchor, forward, inclusive);
    const QVector<Segment> bare = seekSegments(anchor, forward, inclusive, Reading::Bare);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (rows.size() >= limit)
            break;
        const Segment& segment = segments[i];
        QVector<Row> part = readRows(segment.where, segment.values, forward,
                                     limit - static_cast<int>(rows.size()), 0, &bare[i]);
        if (forward)
            rows += part;
        else
            rows = part + rows;
    }
    return rows;
}

int Table::countWhere(const QString& where, const QVariantList& values, int atMost) const {
    QVariantList bound;
    // The whole table is counted without a condition: the embedded engine then counts the
    // entries of its smallest index page by page instead of stepping through every row.
    QString rows = m_quotedName;
    if (!where.isEmpty() || !m_filter.isEmpty())
        rows += QStringLiteral(" WHERE ") + listedAnd(where, values, bound);
    const QString sql = atMost > 0
                            ? QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT %2) AS counted")
                                  .arg(rows)
                                  .arg(atMost)
                            : QStringLiteral("SELECT count(*) FROM %1").arg(rows);
    const auto query = prepared(m_db, Operation::Read, m_name, sql, bound);
    QSqlQuery& q = *query;
    return nextRow(m_db, q, m_name) ? q.value(0).toInt() : 0;
}

QString Table::probeColumns() const {
    // The embedded engine's row identity is no column of its own: it is named to be read outside.
    return m_rowId == QLatin1String("rowid") ? QStringLiteral("rowid, *") : QStringLiteral("*");
}

int Table::countSlice(int rows) const {
    // The next `rows` rows of the table in the order of their identities, however the list is
    // sorted: counting needs no order, and that order is a range of the table's own key.
    QVariantList bound;
    const QString listed = whereClause(bound);
    QString window = QStringLiteral("SELECT %1 FROM %2").arg(probeColumns(), m_quotedName);
    if (m_windowStarted) {
        window += QStringLiteral(" WHERE %1 > ?").arg(m_rowId);
        bound << m_windowEnd;
    }
    window += QStringLiteral(" ORDER BY %1 LIMIT %2").arg(m_rowId).arg(rows);
    const auto query = prepared(
        m_db, Operation::Read, m_name,
        QStringLiteral("SELECT count(*), max(%1), sum(CASE WHEN %2 THEN 1 ELSE 0 END) FROM (%3) AS %4")
            .arg(m_rowId, listed, window, m_quotedName),
        bound);
    QSqlQuery& q = *query;
    if (!nextRow(m_db, q, m_name))
        return m_floor;
    const int scanned = q.value(0).toInt();
    if (scanned > 0) {
        m_windowStarted = true;
        m_windowEnd = q.value(1).toLongLong();
        m_windowCount += q.value(2).toInt();
        m_floor = std::max(m_floor, m_windowCount);
    }
    if (scanned < rows) {
        m_count = m_windowCount; // the table ends within this slice
        m_floor = m_count;
    }
    return m_floor;
}

int Table::countedSoFar() const {
    syncWithDatabase();
    if (m_count < 0 && !m_sliced) {
        m_sliced = true;
        // The whole table is counted at once (the engine counts its pages, not its rows); a
        // filtered list up to a first part, through the filter's own indexes, so a narrow filter
        // is counted whole wherever its records lie in the table.
        if (m_filter.isEmpty()) {
            recordCount();
        } else if (const int first = countWhere(QString(), {}, kFirstSlice); first < kFirstSlice) {
            m_count = first;
            m_floor = first;
        } else {
            m_floor = std::max(m_floor, first);
        }
    }
    return m_count >= 0 ? m_count : m_floor;
}

bool Table::countFinished() const {
    syncWithDatabase();
    return m_count >= 0;
}

int Table::countFurther(int rows) const {
    syncWithDatabase();
    m_sliced = true;
    if (m_count < 0)
        countSlice(std::max(1, rows));
    return m_count >= 0 ? m_count : m_floor;
}

bool Table::listedAt(int index) const {
    if (index < 0)
        return false;
    if (index < m_floor || index < m_count)
        return true;
    if (m_count >= 0)
        return false;
    // Beyond what is counted: the page that holds it says, which is cheaper than counting.
    if (m_pages.find(index / kPageSize) == m_pages.end())
        readPage(index / kPageSize);
    return cachedRow(index) != nullptr;
}

bool Table::hasRecord(int n) const {
    syncWithDatabase();
    return listedAt(n - 1);
}

int Table::positionOf(const Row& row, int& listed) const {
    // Where an open range counts faster, the records after a filled key are counted instead of
    // those before it: every range beyond the row is open at its far end. That needs the whole
    // count, known already or cheap for the whole table.
    if (m_db.dialect().countsOpenRangesFaster() && !m_sort.isEmpty() && !row.keyNull &&
        (listed >= 0 || m_filter.isEmpty())) {
        if (listed < 0)
            listed = countWhere(QString(), {});
        int after = 0;
        for (const Segment& segment : seekSegments(row, true, false))
            after += countWhere(segment.where, segment.values);
        return listed - 1 - after;
    }
    int before = 0;
    for (const Segment& segment : seekSegments(row, false, false))
        before += countWhere(segment.where, segment.values);
    return before;
}

void Table::reload(qint64 keepRowId) const {
    // Everything is read before anything changes: a list that can't be read stays as it was.
    int pos = m_pos;
    int count = -1;
    std::optional<Row> kept;
    if (keepRowId != 0) {
        const QVector<Row> rows = readRows(QStringLiteral("%1 = ?").arg(m_rowId), {keepRowId}, true, 1);
        if (!rows.isEmpty()) {
            kept = rows.front();
            pos = positionOf(*kept, count);
        }
    }
    if (!kept && pos > 0) {
        // The record stood on is gone: the position stays, within the list.
        count = countWhere(QString(), {});
        pos = std::min(pos, count);
    }
    m_pages.clear();
    m_count = count;
    // Everything up to the kept record is listed; without one the list is counted as it is read.
    m_floor = count >= 0 ? count : kept ? pos + 1 : 0;
    m_windowStarted = false;
    m_windowEnd = 0;
    m_windowCount = 0;
    m_sliced = false;
    m_pos = pos;
    m_anchorPos = kept ? pos : -1;
    if (kept)
        m_anchor = *kept;
    m_loaded = true;
    m_seenGeneration = m_db.generation(m_name);
    m_follow = 0;
    pin();
}

void Table::pin() const {
    if (m_anchorPos != m_pos && listedAt(m_pos)) {
        if (const Row* row = cachedRow(m_pos); row != nullptr) {
            m_anchor = *row;
        } else {
            readPage(m_pos / kPageSize);
            const Row* read = cachedRow(m_pos);
            if (read == nullptr)
                return; // the list is shorter than counted: changed by another program meanwhile
            m_anchor = *read;
        }
        m_anchorPos = m_pos;
    }
}

qint64 Table::recordToKeep() const {
    if (m_follow != 0)
        return m_follow;
    return m_loaded && m_anchorPos >= 0 && m_anchorPos == m_pos ? m_anchor.id : 0;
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
    m_pos = 0;
    reload(0);
}

void Table::next() {
    syncWithDatabase();
    if (listedAt(m_pos))
        ++m_pos;
    pin();
}

void Table::prior() {
    syncWithDatabase();
    if (m_pos > 0)
        --m_pos;
    pin();
}

void Table::last() {
    syncWithDatabase();
    m_pos = std::max(0, recordCount() - 1);
    pin();
}

bool Table::eof() const {
    syncWithDatabase();
    return !listedAt(m_pos);
}

int Table::recordCount() const {
    syncWithDatabase();
    if (m_count < 0) {
        // Only the rows beyond those counted so far are counted.
        m_count = m_windowStarted
                      ? m_windowCount + countWhere(QStringLiteral("%1 > ?").arg(m_rowId), {m_windowEnd})
                      : countWhere(QString(), {});
        m_floor = m_count;
    }
    return m_count;
}

int Table::recordNumber() const {
    syncWithDatabase();
    if (listedAt(m_pos))
        return m_pos + 1;
    const int count = recordCount();
    if (count == 0)
        return 0;
    return std::min(m_pos, count - 1) + 1;
}

void Table::moveTo(int n) {
    syncWithDatabase();
    m_pos = n - 1 < m_floor ? std::max(0, n - 1) : std::clamp(n - 1, 0, recordCount());
    pin();
}

bool Table::locate(const QString& field, const QString& value, Match match) {
    fieldIndex(field);
    syncWithDatabase();
    const Filter target =
        match == Match::Prefix ? Filter::startsWith(field, value) : Filter::equal(field, value);
    QVariantList values;
    const QString where = target.toSql(*m_def, m_db.dialect(), values);
    const QVector<Row> found = readRows(where, values, true, 1);
    if (found.isEmpty())
        return false;
    int listed = m_count;
    const int position = positionOf(found.front(), listed);
    if (m_count < 0 && listed >= 0) {
        m_count = listed;
        m_floor = listed;
    }
    if (m_state != State::Browse)
        cancel();
    m_pos = position;
    m_anchor = found.front();
    m_anchorPos = position;
    return true;
}

void Table::lockListed() {
    const QString lock = m_db.dialect().rowLock();
    if (lock.isEmpty())
        return;
    QVariantList bound;
    const QString where = whereClause(bound);
    const auto query = prepared(m_db, Operation::Read, m_name,
                                QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4%5")
                                    .arg(m_rowId, m_quotedName, where, orderClause(), lock),
                                bound);
    while (nextRow(m_db, *query, m_name)) {
    }
}

const QStringList& Table::currentValues() const {
    syncWithDatabase();
    requireRecord();
    return valuesAt(m_pos);
}

const Table::Row* Table::cachedRow(int index) const {
    const auto it = m_pages.find(index / kPageSize);
    if (it == m_pages.end())
        return nullptr;
    const int at = index % kPageSize;
    return at < it->second.size() ? &it->second[at] : nullptr;
}

void Table::readPage(int page) const {
    const int start = page * kPageSize;
    // Where the list isn't counted yet, a page is as long as the seek finds it.
    const int end = m_count < 0 ? start + kPageSize : std::min(start + kPageSize, m_count);
    const int size = end - start;
    QVector<Row> rows;
    const auto before = m_pages.find(page - 1);
    const auto after = m_pages.find(page + 1);
    if (before != m_pages.end() && before->second.size() == kPageSize) {
        rows = seek(before->second.back(), true, false, size);
    } else if (after != m_pages.end() && !after->second.isEmpty()) {
        rows = seek(after->second.front(), false, false, size);
    } else if (m_anchorPos >= start && m_anchorPos < end) {
        rows =
            seek(m_anchor, false, false, m_anchorPos - start) + seek(m_anchor, true, true, end - m_anchorPos);
    } else if (m_count < 0 || start <= m_count - end) {
        const Segment whole;
        rows = readRows(QString(), {}, true, size, start, &whole);
    } else {
        const Segment whole;
        rows = readRows(QString(), {}, false, size, m_count - end, &whole);
    }
    while (m_pages.size() >= kPagesKept) {
        // Lets go of the page farthest from this one.
        const auto farthest =
            std::abs(m_pages.begin()->first - page) > std::abs(m_pages.rbegin()->first - page)
                ? m_pages.begin()
                : std::prev(m_pages.end());
        m_pages.erase(farthest);
    }
    m_pages[page] = std::move(rows);
}

const QStringList& Table::valuesAt(int index) const {
    const Row* row = cachedRow(index);
    if (row == nullptr && m_pages.find(index / kPageSize) == m_pages.end()) {
        readPage(index / kPageSize);
        row = cachedRow(index);
    }
    if (row == nullptr)
        return m_emptyRow; // fewer records than counted: another program removed some meanwhile
    return row->values;
}

QString Table::fieldAt(int n, const QString& name) const {
    const int idx = fieldIndex(name);
    syncWithDatabase();
    if (!listedAt(n - 1))
        throw DataError(QStringLiteral("Таблица \"%1\": нет записи %2").arg(m_name).arg(n));
    return valuesAt(n - 1)[idx];
}

void Table::requireRecord() const {
    if (!listedAt(m_pos))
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
    if (!listedAt(m_pos))
        return 0;
    pin();
    return m_anchorPos == m_pos ? m_anchor.id : 0;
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
        const qint64 id = rowId();
        prepared(m_db, Operation::Read, m_name,
                 QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(m_rowId, m_quotedName) + lock, {id});
        refresh();
        // The list no longer holds the record when another station deleted it, or changed it so
        // that the filter leaves it out.
        if (rowId() != id)
            refuseStale(stored(id) ? DataError::Stale::Changed : DataError::Stale::Deleted);
    }
    edit();
}

qint64 Table::storedVersion() {
    const auto query = prepared(m_db, Operation::Read, m_name,
                                QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                    .arg(m_version, m_selectList, m_quotedName, m_rowId),
                                {rowId()});
    QSqlQuery& q = *query;
    if (!nextRow(m_db, q, m_name))
        refuseStale(DataError::Stale::Deleted);
    const qint64 version = q.value(0).toLongLong();
    const QStringList stored = [&] {
        QStringList row;
        for (int c = 0; c < static_cast<int>(m_def->fields.size()); ++c)
            row << SqlBind::text(q.value(c + 1));
        return row;
    }();
    if (stored != currentValues())
        refuseStale(DataError::Stale::Changed);
    return version;
}

bool Table::stored(qint64 rowId) {
    const auto query =
        prepared(m_db, Operation::Read, m_name,
                 QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_quotedName, m_rowId), {rowId});
    return nextRow(m_db, *query, m_name);
}

void Table::refuseStale(DataError::Stale why) {
    cancel();
    m_db.touch(m_name);
    throw DataError(why == DataError::Stale::Deleted ? deletedElsewhere : changedElsewhere, why);
}

Table::Mark Table::mark() {
    syncWithDatabase();
    requireRecord();
    Mark mark{rowId(), -1};
    if (m_version.isEmpty())
        return mark;
    try {
        mark.version = storedVersion();
    } catch (const DataError& e) {
        if (e.stale() != DataError::Stale::Changed)
            throw;
        // Another station's write whose notice has not come yet: the record is read as it is now.
        syncWithDatabase();
        if (eof() || rowId() != mark.rowId)
            throw;
        mark.version = storedVersion();
    }
    return mark;
}

void Table::editMarked(const Mark& mark) {
    if (m_state != State::Browse)
        cancel();
    syncWithDatabase();
    if (eof() || rowId() != mark.rowId)
        refuseStale(stored(mark.rowId) ? DataError::Stale::Changed : DataError::Stale::Deleted);
    m_editedVersion = mark.version;
    m_pending.clear();
    m_state = State::Edit;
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
        rowId = this->rowId();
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
                refuseStale(stored(rowId) ? DataError::Stale::Changed : DataError::Stale::Deleted);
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
    m_pos = 0;
    reload(0);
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
                 QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_quotedName, m_rowId), {rowId()});
    } else {
        // Only the record as this cursor read it: one another station changed meanwhile stays.
        const qint64 id = rowId();
        const auto query = prepared(
            m_db, Operation::Delete, m_name,
            QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(m_quotedName, m_rowId, m_version),
            {id, storedVersion()});
        if (query->numRowsAffected() == 0)
            refuseStale(stored(id) ? DataError::Stale::Changed : DataError::Stale::Deleted);
    }
    m_db.touch(m_name);
    const int keep = m_pos;
    m_pos = keep;
    reload(0);
}

} // namespace helvant
