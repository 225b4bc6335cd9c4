#include "core/ui/TableCursorModel.h"

#include "core/Table.h"

#include <QApplication>
#include <QWidget>

namespace helvant {

TableCursorModel::TableCursorModel(Table& table, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns)) {
    m_rows = m_table.recordCount();
}

void TableCursorModel::reload() {
    m_table.refresh();
    beginResetModel();
    m_rows = m_table.recordCount();
    endResetModel();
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
        return m_decorator(index.row(), index.column(), role);
    return {};
}

QVariant TableCursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto& c = m_columns[static_cast<std::size_t>(section)];
    return c.title.isEmpty() ? c.field : c.title;
}

} // namespace helvant
