/*
 * Builds named, validated and sized widgets and links grid selection to a Table cursor. The
 * cursor's record numbers start at 1, while grid rows start at 0.
 */
#include "core/ui/FormWidgets.h"

#include "core/Table.h"
#include "core/ui/TableCursorModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

#include <algorithm>

namespace helvant::FormWidgets {

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* digitsField(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    // The edit owns the validator; "[0-9]*" also accepts an empty line.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QTableView* grid(TableCursorModel* model, const QString& name, const std::vector<int>& widths) {
    auto* view = new QTableView;
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const int column = static_cast<int>(c);
        // A design width of 60 with a title hint of 85 gives 85, and a design width of 120 with
        // the same hint stays 120.
        view->setColumnWidth(column, std::max(widths[c], view->horizontalHeader()->sectionSizeHint(column)));
    }
    return view;
}

void followSelection(QTableView* view, Table& table, std::function<void()> moved) {
    // The view is the context, so the connection ends with the view. The table is captured by
    // reference and must outlive it.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [&table, moved](const QModelIndex& current) {
                         if (current.isValid())
                             table.moveTo(current.row() + 1);
                         if (moved)
                             moved();
                     });
}

void showCurrent(QTableView* view, const Table& table) {
    const int row = table.recordNumber() - 1;
    // A record number below 1 gives a negative row, and no row is selected.
    if (row >= 0)
        view->selectRow(row);
}

bool onRecord(const Table& table) {
    // An empty table and a cursor past the last record both count as not on a record.
    return !table.isEmpty() && !table.eof();
}

} // namespace helvant::FormWidgets
