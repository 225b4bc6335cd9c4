/*
 * Builds the filter for the pass list of one client and splits a grid's width among its seven
 * columns.
 */
#include "passes/ClientPasses.h"

#include "passes/PassTables.h"

namespace helvant::ClientPasses {

Filter filterFor(std::int64_t clientNumber) {
    return Filter::startsWith(PassTables::passClient, QString::number(clientNumber) + QStringLiteral(". "));
}

std::array<int, columns> columnWidths(int gridWidth) {
    std::array<int, columns> w{};
    w[0] = gridWidth / 6;
    w[1] = gridWidth / 5;
    w[5] = 2 * gridWidth / 11;
    // For a 660-wide grid: 110, 132 and 120 are taken, and each of the other four gets (660 − 362)
    // / 4 = 74. Integer division leaves the last 2 pixels unused.
    const int share = (gridWidth - w[0] - w[1] - w[5]) / 4;
    for (int c : {2, 3, 4, 6})
        w[static_cast<std::size_t>(c)] = share;
    return w;
}

} // namespace helvant::ClientPasses
