#pragma once

#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace helvant {

class Table;
class TableCursorModel;

// The small pieces the settings tabs are built from, so every tab names, sizes and follows its
// controls the same way.
namespace FormWidgets {

QPushButton* button(const QString& text, const QString& name, QWidget* parent);

template <typename W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A line that takes digits only.
QLineEdit* digitsField(const QString& name);

// A read-only grid of whole rows over the model, with the design widths of its columns, each
// widened where its title would not fit.
QTableView* grid(TableCursorModel* model, const QString& name, const std::vector<int>& widths);

// Keeps the table's cursor on the row selected in the grid, and calls moved after each move.
void followSelection(QTableView* view, Table& table, std::function<void()> moved);

// Selects the grid's row of the table's current record.
void showCurrent(QTableView* view, const Table& table);

// Whether the cursor stands on a record.
bool onRecord(const Table& table);

} // namespace FormWidgets

} // namespace helvant
