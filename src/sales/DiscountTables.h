#pragma once

#include "core/Decimal.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace helvant {

class Database;

// The cumulative discount's two tables: the control sums and the discount of each interval
// between neighbouring sums. They are always rewritten together.
namespace DiscountTables {

struct Cumulative {
    std::vector<Decimal> sums;      // ascending, as stored
    std::vector<Decimal> discounts; // one per interval, in the same order
};

// The control sums, one per row, and the discount of each interval between neighbouring sums.
inline const QString kSums = QStringLiteral("СписокКонтрСумм");
inline const QString kSum = QStringLiteral("сумма");
inline const QString kIntervals = QStringLiteral("СписокИнтервалов");
inline const QString kFrom = QStringLiteral("от");
inline const QString kTo = QStringLiteral("до");
inline const QString kDiscount = QStringLiteral("скидка");

Cumulative load(Database& db);

// The discount that applies to a client in a sale: the larger of the personal and the
// cumulative one (client 1 earns no cumulative discount).
Decimal effectiveDiscountOf(Database& db, const QString& personalDiscount, const QString& spent,
                            std::int64_t clientNumber);

// Adds a control sum, rewrites the sums in ascending order and rebuilds the intervals with
// discount "0". All or nothing.
void addControlSum(Database& db, std::int64_t sum);
// Deletes one control sum (never "0") and rebuilds the intervals. False when refused.
bool deleteControlSum(Database& db, const QString& sum);
// Sets the discount of the k-th interval (0-based) from the typed text; false when refused.
bool setIntervalDiscount(Database& db, int interval, const QString& typed);

} // namespace DiscountTables

} // namespace helvant
