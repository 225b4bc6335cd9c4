#pragma once

#include <array>

namespace helvant::LayoutRules {

inline constexpr int kBedPanelStep = 84;

// The bed column is wider when its panels overflow it, to make room for the scroll bar.
inline int bedColumnWidth(int bedCount, int columnHeight) {
    return bedCount * kBedPanelStep < columnHeight ? 310 : 328;
}

// The bars sit at the top, ending where the bed column begins.
inline int barLeft(int bedColumnLeft) {
    return bedColumnLeft - 396;
}

// Width of each bed column of the journal grid; never below 75.
inline int journalBedColumnWidth(int gridWidth, int bedCount) {
    const int w = (gridWidth - 80) / (bedCount > 0 ? bedCount : 1);
    return w < 75 ? 75 : w;
}

// Widths of the client grid's columns 1..9 (index 0 unused: the number column keeps its own).
inline std::array<int, 10> clientColumnWidths(int gridWidth) {
    std::array<int, 10> w{};
    for (int c = 1; c <= 9; ++c)
        w[c] = gridWidth < 700 ? 70 : gridWidth / 9 - 8;
    if (gridWidth < 700)
        w[8] = 42;
    return w;
}

} // namespace helvant::LayoutRules
