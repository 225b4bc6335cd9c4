#include "core/ui/TableCursorModel.h"

#include "core/Table.h"

#include <QApplication>
#include <QWidget>

namespace helvant {

TableCursorModel::TableCursorModel(Table& table, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns)) {
    m_counting.setInterval(0);
    connect(&m_counting, &QTimer::timeout, this, &TableCursorModel::countOn);
    m_rows = m_table.countedSoFar();
    if (!m_table.countFinished())
        m_counting.start();
}

void TableCursorModel::reload() {
    m_table.refresh();
    beginResetModel();
    m_rows = m_table.countedSoFar();
    endResetModel();
    if (m_table.countFinished())
        m_counting.stop();
    else
        m_counting.start();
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
