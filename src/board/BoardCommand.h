#pragma once

#include "core/SharedTables.h"
#include <QString>

#include <cstdint>
#include <optional>

namespace helvant {

// The board's commands: a letter, the bed in two digits ("01" to "16") and 14 argument
// characters, 17 in all. A builder gives nothing when its values do not fit that form, so a
// malformed command is never sent.
namespace BoardCommand {

inline constexpr int firstBed = 1;
inline constexpr int lastBed = kMaxBeds;

// "20000000000000000"
QString identify();
// "7", bed, tanning seconds in 11 digits, cooling seconds in 3 digits.
std::optional<QString> setTime(int bed, std::int64_t tanningSeconds, int coolingSeconds);
// "8", bed, thirteen zeros, "1" to start or "0" to stop.
std::optional<QString> startStop(int bed, bool start);
std::optional<QString> start(int bed);
std::optional<QString> stop(int bed);
// "9", bed, fourteen zeros.
std::optional<QString> statusPoll(int bed);

} // namespace BoardCommand

} // namespace helvant
