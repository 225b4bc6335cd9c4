#pragma once

#include "core/DataError.h"
#include "core/Filter.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <map>
#include <optional>

class QSqlQuery;

namespace helvant {

class Database;
struct FieldDef;
struct TableDef;

// A cursor on one table: the unit every rule is written against.
// Rows are listed by the filter and sort; their values are read a page at a time, so a cursor
// on a large table costs little until it is walked. Several cursors on one table see each
// other's posted changes when they next read.
class Table {
public:
    enum class State { Browse, Edit, Insert };

    // Throws DataError when the database has no such table.
    Table(Database& db, const QString& tableName);

    const QString& name() const { return m_name; }
    Database& database() const { return m_db; }
    QStringList fieldNames() const;
    bool hasField(const QString& field) const;

    void setFilter(const Filter& filter);
    void clearFilter() { setFilter(Filter()); }
    const Filter& filter() const { return m_filter; }
    // Ascending by one field; an empty name keeps the order of insertion.
    void setSort(const QString& field);
    const QString& sortField() const { return m_sort; }

    // Reads the list again, staying on the same record when it is still listed.
    void refresh();

    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool isEmpty() const { return !hasRecord(1); }
    // Counted by the database when first asked after the list changed.
    int recordCount() const;
    // For a long list shown at once: the records counted so far, a first part of the list until
    // countFurther() has counted it all (then the same as recordCount()).
    int countedSoFar() const;
    bool countFinished() const;
    // Counts up to `rows` more records; returns the records counted so far.
    int countFurther(int rows) const;
    // The records a grid counts on at each idle moment: a few milliseconds of the database's work.
    static constexpr int idleCountSlice = 8192;
    // Whether there is a listed record at the 1-based position n, counting no further than that.
    bool hasRecord(int n) const;
    // 1-based position; 0 when the list is empty.
    int recordNumber() const;
    // Moves to the record at the 1-based position n (clamped to the list).
    void moveTo(int n);

    enum class Match { Exact, Prefix };
    // Moves to the first listed record whose field equals (or, for Prefix, starts with, ignoring
    // letter case) value. Stays put and returns false when there is none.
    bool locate(const QString& field, const QString& value, Match match = Match::Exact);

    // Why a write was refused on a database several stations share: since this cursor read the
    // record, another station changed or deleted it. The cursor reads its table again.
    static inline const QString changedElsewhere = QStringLiteral("Запись изменена на другом рабочем месте");
    static inline const QString deletedElsewhere = QStringLiteral("Запись удалена на другом рабочем месте");

    State state() const { return m_state; }
    void insert();
    // Starts changing the current record. Where rows carry a version, the write that post() makes
    // is refused (DataError changedElsewhere / deletedElsewhere) when the record is no longer as
    // this cursor read it, here or at post().
    void edit();
    // edit() of a record that a computation starts from (a running total): inside a transaction,
    // holds the record's lock until the transaction ends and reads it afresh first, so what is
    // computed from its fields is what is stored and no other station's write comes between.
    void editLatest();

    // Which record an editing screen shows, and as which version, so that its write, made when
    // the administrator is done, is refused when another station wrote the record meanwhile,
    // even if this cursor read the record again since.
    struct Mark {
        qint64 rowId = 0;
        qint64 version = -1; // -1 where rows carry no version (a file, which one program writes)
    };
    // The current record's mark; the cursor first reads the record again when it is out of date.
    Mark mark();
    // edit() of the marked record: post() is refused (changedElsewhere / deletedElsewhere) when
    // the record no longer carries the marked version. Refused at once when the cursor no longer
    // stands on the record.
    void editMarked(const Mark& mark);
    // Inside a transaction: takes the lock of every listed record, in list order, until the
    // transaction ends, so that writes to them later in it never wait on another station's
    // transaction that waits on this one. Nothing to do where a transaction holds the whole
    // database (a file).
    void lockListed();
    void setField(const QString& field, const QString& value);
    void post();
    void cancel();
    void remove();
    // Deletes every listed record (all of them when no filter is set).
    void removeAll();

    // The current record's field as text: empty for an empty field.
    QString field(const QString& name) const;
    // A field of the listed record at the 1-based position n, without moving the cursor
    // (for grids that show the list while the current record stays where it is).
    QString fieldAt(int n, const QString& name) const;
    // The field as a whole number; throws DataError naming the table and field otherwise.
    std::int64_t fieldInt(const QString& name) const;
    // The database's row identity of the current record (0 when none).
    qint64 rowId() const;

private:
    // One listed record as read: its row identity, whether its sort field is empty (NULL), and
    // its fields as text.
    struct Row {
        qint64 id = 0;
        bool keyNull = false;
        QStringList values;
    };
    // A condition that, with the filter, selects a run of the listed records, in list order.
    struct Segment {
        QString where;
        QVariantList values;
    };

    int fieldIndex(const QString& name) const;
    // Where rows carry a version: the current record's version, after checking that the record
    // is stored as this cursor holds it (refused otherwise).
    qint64 storedVersion();
    [[noreturn]] void refuseStale(DataError::Stale why);
    // Whether the row is in the table.
    bool stored(qint64 rowId);
    void requireRecord() const;
    void syncWithDatabase() const;
    // The record the list stays on when it is read again: the one just posted, else the current.
    qint64 recordToKeep() const;
    void reload(qint64 keepRowId) const;
    // Remembers the record at the current position, so it is known after the list changes.
    void pin() const;
    const QStringList& currentValues() const;
    const QStringList& valuesAt(int index) const;
    const Row* cachedRow(int index) const;
    void readPage(int page) const;
    // Terms of the sort order as a listing reads them, or bare, as a read of the sort order alone
    // does (on the embedded engine a filtered list is sorted after filtering; see the dialect).
    enum class Reading { Listed, Bare };
    // The listed rows meeting where, in list order from its start (forward) or end; probe, where
    // given, is where in bare terms, for looking among the next rows of the sort order first.
    QVector<Row> readRows(const QString& where, const QVariantList& values, bool forward, int limit,
                          int offset = 0, const Segment* probe = nullptr) const;
    QVector<Row> rowsOf(QSqlQuery& q, bool forward) const;
    // A row's identity, whether its sort field is empty, and its fields, as Row holds them.
    QString rowColumns() const;
    QVector<Row> seek(const Row& anchor, bool forward, bool inclusive, int limit) const;
    QVector<Segment> seekSegments(const Row& anchor, bool forward, bool inclusive,
                                  Reading reading = Reading::Listed) const;
    // The listed records that also meet where; with atMost, no more than that many are counted.
    int countWhere(const QString& where, const QVariantList& values, int atMost = 0) const;
    // The row's place in the list. listed is the number of listed records when known (else
    // -1); it is set when the count was made on the way.
    int positionOf(const Row& row, int& listed) const;
    // Counts the listed records among the next `rows` rows of the table.
    int countSlice(int rows) const;
    // The columns of a subquery over the table that the outer query reads as it reads the table.
    QString probeColumns() const;
    // Whether the 0-based position holds a listed record.
    bool listedAt(int index) const;
    QString whereClause(QVariantList& values) const;
    // The filter's condition and where (with its values) both holding; the values bound to both
    // are appended to bound.
    QString listedAnd(const QString& where, const QVariantList& values, QVariantList& bound) const;
    QString orderClause(bool forward = true, Reading reading = Reading::Listed) const;
    const FieldDef* sortDef() const;
    QString sortTerm(Reading reading = Reading::Listed) const;

    Database& m_db;
    QString m_name;
    const TableDef* m_def;
    QString m_quotedName;
    QString m_rowId; // the column that identifies a row
    QString m_selectList;
    Filter m_filter;
    QString m_sort;
    State m_state = State::Browse;
    QHash<int, QString> m_pending; // field index → value while editing or inserting
    QString m_version;             // the row version column; empty where rows carry none
    qint64 m_editedVersion = 0;    // the version of the record being edited

    // The listed rows, read a page at a time (see Table.cpp).
    mutable bool m_loaded = false;
    mutable quint64 m_seenGeneration = 0;
    mutable int m_count = -1; // -1: not counted yet
    mutable int m_floor = 0;  // records known to be listed, from the first
    // Counting a slice at a time: the rows up to m_windowEnd hold m_windowCount listed records.
    mutable bool m_windowStarted = false;
    mutable qint64 m_windowEnd = 0;
    mutable int m_windowCount = 0;
    mutable bool m_sliced = false;               // whether a first part was counted since reading
    mutable int m_pos = 0;                       // 0-based; == m_count means past the end
    mutable qint64 m_follow = 0;                 // the record to stay on at the next reading of the list
    mutable std::map<int, QVector<Row>> m_pages; // by page number
    // The current record as last read, at its position: -1 when not read since the list was.
    mutable int m_anchorPos = -1;
    mutable Row m_anchor;
    QStringList m_emptyRow;
};

} // namespace helvant
