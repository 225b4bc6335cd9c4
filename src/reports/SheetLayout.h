#pragma once

#include "reports/SheetWriter.h"

// The short names the report builders lay their sheets out with.
namespace helvant::sheet {

// Columns by their letters, counted from 1.
enum Column { A = 1, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R };

using Align = SheetWriter::Align;
using Edge = SheetWriter::Edge;
constexpr int kThin = SheetWriter::kThin;
constexpr int kMedium = SheetWriter::kMedium;

inline CellRange range(int top, int left, int bottom, int right) {
    return CellRange({top, left}, {bottom, right});
}

// The lines of a table whose last two rows are a summary: each row a label merged over two
// columns from labelColumn and its value in the column after them. The rows above get thin
// lines across columns A to one past the value; a heavy frame closes the table's top and the
// summary; the summary's values are centred and its labels set right.
inline void frameSummaryTable(SheetWriter& sheet, int row, int labelColumn) {
    const int label = labelColumn;
    const int labelEnd = labelColumn + 1;
    const int value = labelColumn + 2;
    sheet.setBorder(range(row - 1, label, row, labelEnd), Edge::Left, kMedium);
    sheet.setBorder(range(row - 1, value, row, value), Edge::Right, kMedium);
    sheet.setBorder(range(row - 1, A, row - 1, value), Edge::Top, kMedium);
    sheet.setBorder(range(row, label, row, value), Edge::Bottom, kMedium);
    sheet.setBorder(range(row, label, row, value), Edge::Top, kThin);
    sheet.setBorder(range(row - 1, label, row, labelEnd), Edge::Right, kThin);
    for (int c = A; c <= value + 1; ++c)
        sheet.setBorder(range(1, c, row - 2, c), Edge::Left, kThin);
    for (int r = 1; r <= row - 2; ++r)
        sheet.setBorder(range(r, A, r, value), Edge::Top, kThin);
    sheet.setHorizontalAlignment(range(1, label, row, value), Align::Centre);
    sheet.setHorizontalAlignment(range(row - 1, label, row, labelEnd), Align::Right);
}

} // namespace helvant::sheet
