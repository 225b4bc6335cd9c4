#pragma once

#include "core/SharedTables.h"

#include <QString>
#include <QTime>

#include <array>

namespace helvant {

class Database;
class Date;

// The next booking of today for every bed, as the bed panels show it.
namespace NextBooking {

inline const QString noBookingText = QStringLiteral("Нет записей на сегодня");
// How often the panels are refreshed, and how soon after the journal check the first time.
inline constexpr int refreshIntervalMs = 180000;
inline constexpr int quickStartMs = 200;

// Texts per bed, indexed by bed number 1..kMaxBeds (element 0 unused).
using Texts = std::array<QString, kMaxBeds + 1>;

// The slot time the search starts at: the next 20-minute boundary after now ("13:05" → "13:20",
// "13:20:00" → "13:40", "13:45" → "14:00"); after 20:40 that is a time the day has no slot for.
QString startSlot(const QTime& now);

// For each bed: "HH:MM " + the booking of the first booked slot of today from the start slot on,
// or noBookingText. When today has no slot at the start time, the search covers the whole day.
// Reads with its own cursor, so the journal shown on screen keeps its day and current slot.
Texts find(Database& db, const Date& today, const QTime& now);

} // namespace NextBooking

} // namespace helvant
