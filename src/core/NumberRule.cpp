/*
 * Turns typed text into a bounded Decimal and words the bounds for the field's message. read
 * checks for empty text, then parsing, then decimals, then range, and reports the first fault it
 * meets. Each NumberRules function builds its rule once, as a function-local static, and hands out
 * a reference to it.
 */
#include "core/NumberRule.h"

namespace helvant {

namespace {

// Digits after the separator that carry value ("2,50" has one).
int decimalsOf(const QString& typed) {
    // A comma is looked for first, then a dot. Trailing zeros carry no value: for "2,500" the
    // separator is at 1, end stops at 3 and the result is 1; "7," gives 0.
    const QString t = typed.trimmed();
    qsizetype separator = t.indexOf(QLatin1Char(','));
    if (separator < 0)
        separator = t.indexOf(QLatin1Char('.'));
    if (separator < 0)
        return 0;
    qsizetype end = t.size();
    while (end > separator + 1 && t[end - 1] == QLatin1Char('0'))
        --end;
    return static_cast<int>(end - separator - 1);
}

// Floors value·10^decimals and divides back: 12,349 with 2 decimals gives 1234,9, floored to 1234,
// which is 12,34.
Decimal cut(const Decimal& value, int decimals) {
    Decimal scale(1);
    for (int i = 0; i < decimals; ++i)
        scale = scale * Decimal(10);
    return (value * scale).floor() / scale;
}

// Bounds in kopecks written as whole units: hundredths(9999999) is 99999,99.
Decimal hundredths(std::int64_t units) {
    return Decimal(units) / Decimal(100);
}

} // namespace

NumberRule::Reading NumberRule::read(const QString& typed) const {
    if (typed.trimmed().isEmpty())
        return {std::nullopt, Fault::Empty};
    const auto value = Decimal::tryParseTyped(typed);
    if (!value)
        return {std::nullopt, Fault::NotNumber};
    // The count comes from the typed text, not the parsed value, so "2,50" passes a rule of one
    // decimal.
    if (decimalsOf(typed) > decimals && !cutsDecimals)
        return {std::nullopt, Fault::TooManyDecimals};
    // The least bound holds for the value as typed ("above 0"), the greatest for what is kept.
    const Decimal kept = cutsDecimals ? cut(*value, decimals) : *value;
    // For goodsPrice, "99999,999" is above max as typed but is kept as 99999,99, which equals max
    // and is accepted.
    if (*value < min || (aboveMin && *value == min) || kept > max)
        return {std::nullopt, Fault::OutOfRange};
    return {kept, Fault::None};
}

// The decimals clause is added only when extra digits are refused, since a cutting rule accepts
// them.
QString NumberRule::message() const {
    const QString range =
        aboveMin ? QStringLiteral("больше %1 и не больше %2").arg(formatAmount(min), formatAmount(max))
                 : QStringLiteral("от %1 до %2").arg(formatAmount(min), formatAmount(max));
    if (decimals == 0)
        return QStringLiteral("Введите целое число ") + range;
    if (cutsDecimals)
        return QStringLiteral("Введите число ") + range;
    return QStringLiteral("Введите число ") + range +
           QStringLiteral(", не больше %1 знаков после запятой").arg(decimals);
}

namespace NumberRules {

const NumberRule& sessionMinutes() {
    static const NumberRule rule{Decimal(0), Decimal(59), 0};
    return rule;
}

const NumberRule& quantity() {
    // The least quantity is 1/1000, which is 0,001, the smallest step three decimals allow.
    static const NumberRule rule{Decimal(1) / Decimal(1000), Decimal(99999), 3};
    return rule;
}

const NumberRule& minutePrice() {
    static const NumberRule rule{hundredths(1), hundredths(9999999), 2};
    return rule;
}

const NumberRule& goodsPrice() {
    static const NumberRule rule{Decimal(0), hundredths(9999999), 2, true, true};
    return rule;
}

const NumberRule& newArticlePrice() {
    static const NumberRule rule{Decimal(0), hundredths(9999999), 2, false, true};
    return rule;
}

const NumberRule& cash() {
    // The greatest cash amount is 99999999,99.
    static const NumberRule rule{Decimal(0), hundredths(9999999999), 2};
    return rule;
}

const NumberRule& personalDiscount() {
    static const NumberRule rule{Decimal(0), Decimal(80), 2};
    return rule;
}

const NumberRule& intervalDiscount() {
    // The least interval discount is 0,01 percent, so 0 is refused here.
    static const NumberRule rule{hundredths(1), Decimal(50), 2};
    return rule;
}

const NumberRule& passMinutes() {
    static const NumberRule rule{Decimal(0), Decimal(99999), 0};
    return rule;
}

const NumberRule& passPrice() {
    static const NumberRule rule{Decimal(0), Decimal(9999999), 0};
    return rule;
}

const NumberRule& controlSum() {
    static const NumberRule rule{Decimal(1), Decimal(999999999), 0};
    return rule;
}

const Decimal& stockLimit() {
    static const Decimal limit(999999999);
    return limit;
}

} // namespace NumberRules

} // namespace helvant
