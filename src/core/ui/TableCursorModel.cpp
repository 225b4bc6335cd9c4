#include "core/ui/TableCursorModel.h"

#include "core/Database.h"
#include "core/Table.h"
#include "core/TableChanges.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace helvant {

TableCursorModel::TableCursorModel(Table& table, std::vector<Column> columns, QObject* parent, Start start)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns)),
      m_resting(start == Start::Resting) {
    m_counting.setInterval(0);
    connect(&m_counting, &QTimer::timeout, this, &TableCursorModel::countOn);
    if (!m_resting) {
        m_rows = m_table.countedSoFar();
        if (!m_table.countFinished())
            m_counting.start();
    }
    connect(&m_table.database().changes(), &TableChanges::changed, this, [this](const QString& table) {
        if (table == m_table.name())
            changedElsewhere();
    });
}

void TableCursorModel::changedElsewhere() {
    if (m_reloadDue || m_resting)
        return;
    m_reloadDue = true;
    QTimer::singleShot(0, this, &TableCursorModel::reloadChanged);
}

void TableCursorModel::reloadChanged() {
    m_reloadDue = false;
    if (m_resting)
        return;
    // A reset forgets the grids' current cell: they go back to the cursor's record, in the column
    // they were in.
    std::vector<std::pair<QAbstractItemView*, int>> views;
    for (QWidget* window : QApplication::topLevelWidgets())
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
            if (view->model() == this)
                views.emplace_back(view, std::max(view->currentIndex().column(), 0));
    int current = 0;
    try {
        reload();
        current = m_table.recordNumber();
    } catch (const DataError&) {
        return; // the grid keeps what it shows; the status bar tells of a lost server
    }
    if (current > 0)
        for (const auto& [view, column] : views)
            view->setCurrentIndex(index(current - 1, column));
}

void TableCursorModel::reload() {
    m_table.refresh();
    beginResetModel();
    m_rows = m_table.countedSoFar();
    m_resting = false;
    endResetModel();
    if (m_table.countFinished())
        m_counting.stop();
    else
        m_counting.start();
}

void TableCursorModel::rest() {
    m_counting.stop();
    beginResetModel();
    m_rows = 0;
    m_resting = true;
    endResetModel();
}

void TableCursorModel::countOn() {
    try {
        const int counted = m_table.countFurther(Table::idleCountSlice);
        if (counted < m_rows) {
            // The list was read again meanwhile (another cursor changed it): show it afresh.
            beginResetModel();
            m_rows = m_table.countedSoFar();
            endResetModel();
        } else if (counted > m_rows) {
            beginInsertRows(QModelIndex(), m_rows, counted - 1);
            m_rows = counted;
            endInsertRows();
        }
        if (m_table.countFinished())
            m_counting.stop();
    } catch (const DataError&) {
        m_counting.stop(); // the connection is lost: the reconnection reloads every grid
    }
}

void TableCursorModel::reloadAll() {
    for (QWidget* window : QApplication::topLevelWidgets())
        for (TableCursorModel* model : window->findChildren<TableCursorModel*>()) {
            if (model->resting())
                continue;
            try {
                model->reload();
            } catch (const DataError&) {
                // Lost again meanwhile: the status bar says so, and the next reconnection reloads.
            }
        }
}

int TableCursorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TableCursorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TableCursorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    if (role == Qt::DisplayRole) {
        try {
            return m_table.fieldAt(index.row() + 1,
                                   m_columns[static_cast<std::size_t>(index.column())].field);
        } catch (const std::exception&) {
            return {}; // the row went away under us; the next reload drops it
        }
    }
    if (m_decorator)
        if (QVariant decorated = m_decorator(index.row(), index.column(), role); decorated.isValid())
            return decorated;
    // A narrow column cuts its values; the whole value shows on hover.
    if (role == Qt::ToolTipRole)
        return data(index, Qt::DisplayRole);
    return {};
}

QVariant TableCursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const bool text = role == Qt::DisplayRole || role == Qt::ToolTipRole;
    if (orientation != Qt::Horizontal || !text || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto& c = m_columns[static_cast<std::size_t>(section)];
    return c.title.isEmpty() ? c.field : c.title;
}

} // namespace helvant
