#pragma once

#include "core/Filter.h"

#include <QString>

#include <array>
#include <cstdint>

namespace helvant {

// The list of one client's passes, current and past.
namespace ClientPasses {

inline const QString captionPrefix = QStringLiteral("Абонементы клиента: ");
inline constexpr int columns = 7;
inline constexpr int minimumWidth = 800;
inline constexpr int minimumHeight = 500;

// The passes whose `Клиент` label starts with the client's number and ". ": client 12 does not
// see the passes of client 112.
Filter filterFor(std::int64_t clientNumber);

// Widths of the seven columns for a grid `gridWidth` wide: the first takes a sixth, the second a
// fifth, the sixth two elevenths, and the other four share the rest.
std::array<int, columns> columnWidths(int gridWidth);

} // namespace ClientPasses

} // namespace helvant
