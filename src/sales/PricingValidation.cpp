/*
 * Holds the pure checks and builders behind the price settings. The control-sum helpers produce
 * the sorted whole-number list and the matching interval rows that DiscountTables writes. The
 * interval discount check returns the text to store.
 */
#include "sales/PricingValidation.h"

#include "core/NumberRule.h"
#include "core/ValueText.h"

#include <algorithm>

namespace helvant::PricingValidation {

std::optional<std::int64_t> checkNewControlSum(const QString& typed) {
    // Any character that is not a digit is rejected before the rule runs, including a sign, a
    // space or a decimal separator. An empty text passes this loop and is left to the rule.
    for (const QChar c : typed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const auto value = NumberRules::controlSum().accept(typed);
    if (!value)
        return std::nullopt;
    return value->toInteger();
}

std::vector<std::int64_t> addControlSum(std::span<const QString> storedSums, std::int64_t newSum) {
    std::vector<std::int64_t> sums;
    sums.reserve(storedSums.size() + 1);
    for (const QString& s : storedSums)
        sums.push_back(Decimal::parse(s).toInteger());
    sums.push_back(newSum);
    std::sort(sums.begin(), sums.end());
    return sums;
}

bool canDeleteControlSum(const QString& storedSum) {
    const auto value = Decimal::tryParse(storedSum);
    return !(value && value->isZero());
}

// Example: sums 0, 500 and 1000 give the rows 0–500 and 500–1000, each with discount "0". Sums {0}
// give the single row from "0" with an empty end, and no sums give no rows.
std::vector<IntervalRow> rebuildIntervals(std::span<const std::int64_t> controlSums) {
    std::vector<IntervalRow> rows;
    if (controlSums.empty())
        return rows;
    const QString zero = QStringLiteral("0");
    rows.reserve(std::max<std::size_t>(controlSums.size() - 1, 1));
    // The table is never left empty: its first row stays even when only the sum "0" is left.
    rows.push_back({ValueText::wholeText(controlSums[0]),
                    controlSums.size() > 1 ? ValueText::wholeText(controlSums[1]) : QString(), zero});
    for (std::size_t k = 2; k < controlSums.size(); ++k)
        rows.push_back(
            {ValueText::wholeText(controlSums[k - 1]), ValueText::wholeText(controlSums[k]), zero});
    return rows;
}

std::optional<QString> intervalDiscountText(const QString& typed) {
    const auto value = NumberRules::intervalDiscount().accept(typed);
    if (!value)
        return std::nullopt;
    return formatAmount(*value);
}

} // namespace helvant::PricingValidation
