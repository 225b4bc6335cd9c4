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

} // namespace helvant::sheet
