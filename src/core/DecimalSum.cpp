/*
 * Sums stored number texts with a fast path for plain amounts. plainUnits turns them into whole
 * millionths held in an int64, and anything else, or any product that would overflow, is read as a
 * Decimal and added to m_rest. addUnits keeps the running units inside ±kUnitsLimit by moving them
 * into m_rest first, and value() joins the two parts at the end.
 */
#include "core/DecimalSum.h"

#include <optional>

namespace helvant {

namespace {

constexpr std::int64_t kUnitsPerOne = 1'000'000;
constexpr int kFractionDigits = 6;
constexpr int kWholeDigits = 12;
// Past this the running units, or one addition, move into the Decimal part, so the running
// units never overflow.
constexpr std::int64_t kUnitsLimit = 4'000'000'000'000'000'000;

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The millionths of a plain number: blanks around, an optional minus, at most 12 whole and 6
// fraction digits. Nothing for any other text, which Decimal then reads.
std::optional<std::int64_t> plainUnits(const QString& text) {
    // Only spaces are trimmed here; a tab or a "+" sends the text to the Decimal path instead.
    const QChar* c = text.constData();
    const QChar* end = c + text.size();
    while (c != end && *c == QLatin1Char(' '))
        ++c;
    while (end != c && end[-1] == QLatin1Char(' '))
        --end;
    const bool negative = c != end && *c == QLatin1Char('-');
    if (negative)
        ++c;
    std::int64_t whole = 0;
    int wholeDigits = 0;
    for (; c != end && isDigit(*c); ++c, ++wholeDigits)
        whole = whole * 10 + (c->unicode() - '0');
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    if (c != end && (*c == QLatin1Char(',') || *c == QLatin1Char('.'))) {
        for (++c; c != end && isDigit(*c); ++c, ++fractionDigits)
            fraction = fraction * 10 + (c->unicode() - '0');
    }
    // At most 12 whole and 6 fraction digits keep the units below 10^18, well inside int64.
    // Example: "1234,5" has whole 1234 and fraction 5 with one digit, padded below to 500000,
    // giving 1234500000.
    if (c != end || wholeDigits + fractionDigits == 0 || wholeDigits > kWholeDigits ||
        fractionDigits > kFractionDigits)
        return std::nullopt;
    for (int i = fractionDigits; i < kFractionDigits; ++i)
        fraction *= 10;
    const std::int64_t units = whole * kUnitsPerOne + fraction;
    return negative ? -units : units;
}

// Millionths as an exact Decimal, read from their digits rather than divided.
Decimal fromUnits(std::int64_t units) {
    const bool negative = units < 0;
    // Negating through unsigned arithmetic gives the magnitude even for the most negative int64.
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    // Example: -1234500000 becomes "-1234.500000", with the fraction zero-padded to six digits.
    return Decimal::parse(QStringLiteral("%1%2.%3")
                              .arg(negative ? QStringLiteral("-") : QString())
                              .arg(magnitude / static_cast<std::uint64_t>(kUnitsPerOne))
                              .arg(magnitude % static_cast<std::uint64_t>(kUnitsPerOne), kFractionDigits, 10,
                                   QLatin1Char('0')));
}

} // namespace

bool DecimalSum::add(const QString& text, std::int64_t times) {
    if (const auto units = plainUnits(text)) {
        std::int64_t product = 0;
        // On overflow the millionths are multiplied as Decimals, so a large count still adds
        // exactly.
        if (!__builtin_mul_overflow(*units, times, &product))
            addUnits(product);
        else
            m_rest += fromUnits(*units) * Decimal(times);
        return true;
    }
    const auto value = Decimal::tryParse(text);
    if (!value)
        return false;
    m_rest += *value * Decimal(times);
    return true;
}

void DecimalSum::add(const Decimal& value) {
    m_rest += value;
}

DecimalSum& DecimalSum::operator+=(const DecimalSum& other) {
    addUnits(other.m_units);
    m_rest += other.m_rest;
    return *this;
}

void DecimalSum::addUnits(std::int64_t units) {
    // Each side of the sum stays within 4·10^18, so adding them stays below int64's limit of about
    // 9.2·10^18. A larger running total or addition is moved into m_rest first.
    if (m_units > kUnitsLimit || m_units < -kUnitsLimit || units > kUnitsLimit || units < -kUnitsLimit) {
        m_rest += fromUnits(m_units);
        m_units = 0;
        if (units > kUnitsLimit || units < -kUnitsLimit) {
            m_rest += fromUnits(units);
            return;
        }
    }
    m_units += units;
}

Decimal DecimalSum::value() const {
    return m_rest + fromUnits(m_units);
}

} // namespace helvant
