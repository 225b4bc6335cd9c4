#pragma once

#include "core/ui/TableCursorModel.h"

#include <vector>

class QTableView;

namespace helvant {

class ClientRowMarks;
class Table;

// What every grid of the client list shares.
namespace ClientGrid {

// The columns of the client tab, for another grid of the same list.
std::vector<TableCursorModel::Column> columnsOf(const TableCursorModel& model);

// Paints the "№ abonemента" cell yellow for a marked client (one whose pass has run out). The
// marks are asked only for cells being painted and remember what they looked up.
void markPassCells(TableCursorModel& model, ClientRowMarks& marks);

// Reads the list again, the marks afresh when there are any, and selects the client the shared
// cursor stands on.
void refresh(QTableView& grid, TableCursorModel& model, ClientRowMarks* marks, const Table& clients);

} // namespace ClientGrid

} // namespace helvant
