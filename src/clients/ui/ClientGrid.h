#pragma once

#include "core/ui/TableCursorModel.h"

#include <vector>

class QTableView;

namespace helvant {

class ExpiredPassMarks;
class Table;

// What every grid of the client list shares.
namespace ClientGrid {

// The columns of the client tab, for another grid of the same list.
std::vector<TableCursorModel::Column> columnsOf(const TableCursorModel& model);

// Paints the "№ абонемента" cell yellow for a client whose pass has run out. The marks are
// asked only for cells being painted and remember what they looked up.
void markExpiredPasses(TableCursorModel& model, ExpiredPassMarks& marks);

// Reads the list again and selects the client the shared cursor stands on.
void refresh(QTableView& grid, TableCursorModel& model, ExpiredPassMarks& marks, const Table& clients);

} // namespace ClientGrid

} // namespace helvant
