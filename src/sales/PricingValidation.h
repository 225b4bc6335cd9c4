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

// One row of `СписокИнтервалов`.
struct IntervalRow {
    QString from;     // `от`
    QString to;       // `до`
    QString discount; // `скидка`
    bool operator==(const IntervalRow&) const = default;
};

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
