#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace helvant {

class Table;

// A read-only grid model over a table cursor. Rows are read as they are shown, and showing them
// never moves the cursor: the current record is the one the screens agree on. A long list shows
// its first part at once; the rest is counted a slice at a time while the program is idle, and the
// grid grows as it is.
class TableCursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title; // empty: the field name
    };
    // Extra roles (background, alignment) for a cell: row and column are 0-based.
    using Decorator = std::function<QVariant(int row, int column, int role)>;

    // A grid of a window that is not open at the start (a dialog, a screen opened from a menu)
    // rests: it lists nothing, and so neither counts its list nor keeps a row for each record,
    // until its window reads it (reload).
    enum class Start { Listing, Resting };

    TableCursorModel(Table& table, std::vector<Column> columns, QObject* parent = nullptr,
                     Start start = Start::Listing);

    Table& table() { return m_table; }
    const Column& column(int c) const { return m_columns[static_cast<std::size_t>(c)]; }
    void setDecorator(Decorator d) { m_decorator = std::move(d); }

    // Reads the list again after the cursor's filter, sort or records changed. When the list
    // can't be read the grid stays as it was (DataError).
    void reload();
    // Lists nothing until the next reload, as when its window closes.
    void rest();
    bool resting() const { return m_resting; }
    // Every listing grid of every window reads its list again (the database is back after an
    // outage). A grid that can't be read now keeps what it shows.
    static void reloadAll();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void countOn();
    // Another station wrote the table: the list is read again once the events at hand are done
    // (however many notices came), and the grids showing it stay on the cursor's record.
    void changedElsewhere();
    void reloadChanged();

    Table& m_table;
    std::vector<Column> m_columns;
    Decorator m_decorator;
    int m_rows = 0;
    QTimer m_counting;
    bool m_reloadDue = false;
    bool m_resting = false;
};

} // namespace helvant
