#pragma once

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace helvant {

// A text that should have been a number.
class NumberFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Exact decimal number for amounts, prices, quantities and percentages.
// Never goes through binary floating point, so 10 × 13,87 is 138,7 exactly.
class Decimal {
public:
    using Backend = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<40>,
                                                  boost::multiprecision::et_off>;

    Decimal() = default;
    Decimal(int value) : m_value(value) {}          // NOLINT: whole numbers convert freely
    Decimal(std::int64_t value) : m_value(value) {} // NOLINT

    // Reads a stored number: "138,7", "138.7", "-5", " 12 " (blanks around are ignored), and the
    // exponent form older versions wrote ("1E+20", "1E-6"), so such a record can be read and
    // written back plainly. Anything else is refused.
    static std::optional<Decimal> tryParse(const QString& text);
    // A number as an administrator types it into a field: blanks around, a comma or a dot, no sign,
    // no exponent. Bounds and decimals are the field's NumberRule.
    static std::optional<Decimal> tryParseTyped(const QString& text);
    // As tryParse, but throws NumberFormatError with the text quoted.
    static Decimal parse(const QString& text);
    // Empty text counts as zero (an unset discount); other texts as parse().
    static Decimal parseOrZero(const QString& text);
    // Compares two numbers written as tryParse reads them (UTF-8 or Latin-1 bytes), without
    // building either: cheap enough to run over every row of a table. -1, 0 or 1; nothing when
    // either text is no number.
    static std::optional<int> compareTexts(std::string_view a, std::string_view b);

    // The general decimal form: shortest text, at most 15 significant digits, decimal comma,
    // no trailing zeros, no exponent for ordinary amounts (150, 138,7, 13,875, 0).
    QString toText() const;

    // floor(x × 100) / 100: amounts are cut to kopecks, never rounded.
    Decimal truncateToKopecks() const;
    Decimal floor() const;
    // Cut towards zero to a whole number.
    std::int64_t toInteger() const;
    bool isInteger() const;

    Decimal operator+(const Decimal& o) const { return Decimal(m_value + o.m_value); }
    Decimal operator-(const Decimal& o) const { return Decimal(m_value - o.m_value); }
    Decimal operator*(const Decimal& o) const { return Decimal(m_value * o.m_value); }
    // Division by zero throws std::domain_error.
    Decimal operator/(const Decimal& o) const;
    Decimal operator-() const { return Decimal(-m_value); }
    Decimal& operator+=(const Decimal& o) {
        m_value += o.m_value;
        return *this;
    }
    Decimal& operator-=(const Decimal& o) {
        m_value -= o.m_value;
        return *this;
    }

    bool operator==(const Decimal& o) const { return m_value == o.m_value; }
    std::strong_ordering operator<=>(const Decimal& o) const {
        if (m_value < o.m_value)
            return std::strong_ordering::less;
        if (m_value > o.m_value)
            return std::strong_ordering::greater;
        return std::strong_ordering::equal;
    }
    bool isZero() const { return m_value.is_zero(); }

private:
    explicit Decimal(Backend v) : m_value(std::move(v)) {}
    Backend m_value;
};

// The kopeck rule as a free function, the way the pricing rules name it.
inline Decimal truncateToKopecks(const Decimal& x) {
    return x.truncateToKopecks();
}
// The general decimal text of an amount.
inline QString formatAmount(const Decimal& x) {
    return x.toText();
}

} // namespace helvant
