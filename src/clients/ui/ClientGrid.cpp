/*
 * Helpers shared by the client tab's grid and the choose-client dialog's grid. They copy the tab's
 * columns, paint the pass cell of marked rows, and read a model again while keeping the table
 * cursor's record selected.
 */
#include "clients/ui/ClientGrid.h"
#include "core/SharedTables.h"

#include "clients/ClientRowMarks.h"

#include "core/Table.h"

#include <QBrush>
#include <QItemSelectionModel>
#include <QTableView>

namespace helvant::ClientGrid {

std::vector<TableCursorModel::Column> columnsOf(const TableCursorModel& model) {
    std::vector<TableCursorModel::Column> columns;
    for (int c = 0; c < model.columnCount(); ++c)
        columns.push_back(model.column(c));
    return columns;
}

void markPassCells(TableCursorModel& model, ClientRowMarks& marks) {
    // The last column whose field is ClientTable::pass is the one painted. With no such column
    // passColumn stays -1, and no cell is ever painted.
    int passColumn = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.column(c).field == ClientTable::pass)
            passColumn = c;
    // marks is held by reference, so the object must stay alive while the model paints; both
    // callers keep it in their m_marks.
    model.setDecorator([&marks, passColumn](int row, int column, int role) -> QVariant {
        if (role != Qt::BackgroundRole || column != passColumn)
            return {};
        try {
            if (marks.markedAt(row))
                return QBrush(Qt::yellow);
        } catch (const std::exception&) {
            // Painting is no place for a message box: an unreadable pass simply stays unmarked.
        }
        return {};
    });
}

void refresh(QTableView& grid, TableCursorModel& model, ClientRowMarks* marks, const Table& clients) {
    // Forgetting first means that rows painted after the reload are looked up afresh.
    if (marks)
        marks->forget();
    model.reload();
    // With the cursor on record 5, grid row 4 is selected and scrolled into view. A record number
    // of 0 means there is no current record, and the selection is left as it is.
    const int current = clients.recordNumber();
    if (current > 0) {
        const QModelIndex index = model.index(current - 1, 0);
        grid.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
        grid.scrollTo(index);
    }
}

} // namespace helvant::ClientGrid
