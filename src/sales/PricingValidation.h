#pragma once

#include "core/Decimal.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace helvant {

// The checks the Settings screen applies to price settings before it writes them. A check that
// fails leaves the screen's action button disabled; nothing is reported.
namespace PricingValidation {

// The hour and minute fields of a bed's daily discount window.
struct WindowTimes {
    int startHour = 6;
    int startMinute = 0;
    int endHour = 6;
    int endMinute = 1;
    bool operator==(const WindowTimes&) const = default;
};

// What "Применить" writes into the bed's row of `Солярии`.
struct WindowRecord {
    QString windowPrice; // `СкидкаЦена`, in the stored number form
    QString windowStart; // `СкидкаС`
    QString windowEnd;   // `СкидкаДо`
    QString windowFlag;  // `Скидка`, "Да" or "Нет"
};

// One row of `СписокИнтервалов`.
struct IntervalRow {
    QString from;     // `от`
    QString to;       // `до`
    QString discount; // `скидка`
    bool operator==(const IntervalRow&) const = default;
};

inline constexpr int minHour = 6;
inline constexpr int maxHour = 23;
inline constexpr int minMinute = 0;
inline constexpr int maxMinute = 60;

// A price of one minute ("Изменить цену") or a window price ("Применить"): a number above 0,
// typed with a comma or a dot and without a sign. Gives the value read, nothing when the text is
// not acceptable; what is stored is the value's text (formatAmount), never the text as typed.
std::optional<Decimal> checkPrice(const QString& typed);

// The arrows of the window fields: hours stay within 6..23, minutes within 0..60.
int stepHour(int hour, int steps);
int stepMinute(int minute, int steps);

// Keeps the end after the start: an earlier end hour is raised to the start hour, and with equal
// hours an end minute not after the start minute becomes the start minute + 1.
WindowTimes normalizeWindow(WindowTimes times);

// A minute of one digit gets a leading "0".
QString minuteText(int minute);
// "9:05", the stored form of `СкидкаС` and `СкидкаДо`.
QString windowTimeText(int hour, int minute);

// The record written by "Применить"; nothing when the window price is not acceptable.
std::optional<WindowRecord> windowRecord(const WindowTimes& times, const QString& typedPrice,
                                         bool discountOffered);

// A new control sum: digits only, above 0. Gives the whole number, nothing when not acceptable.
std::optional<std::int64_t> checkNewControlSum(const QString& typed);

// All stored sums and the new one, each cut to a whole number towards zero, in ascending order:
// the rows `СписокКонтрСумм` is rewritten with.
// Throws NumberFormatError when a stored sum does not read as a number.
std::vector<std::int64_t> addControlSum(std::span<const QString> storedSums, std::int64_t newSum);

// The row holding "0" is permanent.
bool canDeleteControlSum(const QString& storedSum);

// The rows `СписокИнтервалов` is rewritten with after any change of the control sums: one row per
// pair of neighbouring sums, every discount reset to "0". With a single sum the one row remaining
// has an empty `до`.
std::vector<IntervalRow> rebuildIntervals(std::span<const std::int64_t> controlSums);

// An interval discount ("Установить скидку"): above 0 and at most 50. Gives the text to store, in
// the general decimal form; nothing when not acceptable.
std::optional<QString> intervalDiscountText(const QString& typed);

} // namespace PricingValidation

} // namespace helvant
