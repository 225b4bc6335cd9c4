/*
 * Reads number texts into the exact Decimal backend, compares stored number texts without building
 * numbers, and writes Decimals back as plain text with a decimal comma. Texts go through
 * plainNumber, which checks the characters and rewrites them with a dot for the backend's string
 * constructor. compareTexts instead splits texts with splitNumber and compares their digit
 * strings, parsing fully only when an exponent appears. toText rounds to 15 significant digits
 * through scientific form and lays the digits out without an exponent, so its output is again a
 * text that tryParse and compareTexts read.
 */
#include "core/Decimal.h"

#include <string>

namespace helvant {

namespace {

// Used by toText: 15 significant digits means one digit before the point plus 14 after it in
// scientific form.
constexpr int kSignificantDigits = 15;

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A number's text taken apart: the whole digits without leading zeros, the fraction digits
// without trailing zeros.
struct NumberParts {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
    bool isZero() const { return whole.empty() && fraction.empty(); }
};

// Accepts surrounding blanks, one sign, digits and at most one comma or dot, and no exponent. At
// least one digit is needed, so "-", "," and "" give nothing. Example: " -007,250 " gives
// negative, whole "7", fraction "25".
std::optional<NumberParts> splitNumber(std::string_view t) {
    while (!t.empty() && isBlank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back()))
        t.remove_suffix(1);
    NumberParts parts;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        parts.negative = t.front() == '-';
        t.remove_prefix(1);
    }
    std::size_t separator = std::string_view::npos;
    bool digits = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (isDigit(t[i]))
            digits = true;
        else if ((t[i] == ',' || t[i] == '.') && separator == std::string_view::npos)
            separator = i;
        else
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    parts.whole = t.substr(0, separator);
    parts.fraction = separator == std::string_view::npos ? std::string_view() : t.substr(separator + 1);
    // Stripping these lets compareMagnitude rank whole parts by length first and fractions as
    // plain text; "0,0" ends with both parts empty, which isZero reports.
    while (!parts.whole.empty() && parts.whole.front() == '0')
        parts.whole.remove_prefix(1);
    while (!parts.fraction.empty() && parts.fraction.back() == '0')
        parts.fraction.remove_suffix(1);
    return parts;
}

int signOf(int c) {
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// |x| against |y|.
int compareMagnitude(const NumberParts& x, const NumberParts& y) {
    // Whole parts have no leading zeros, so more digits means the larger magnitude: "12" beats "9"
    // before any digit is looked at.
    if (x.whole.size() != y.whole.size())
        return x.whole.size() < y.whole.size() ? -1 : 1;
    if (const int c = x.whole.compare(y.whole); c != 0)
        return signOf(c);
    // Without trailing zeros the fractions compare as texts: "25" < "3" as 0,25 < 0,3.
    return signOf(x.fraction.compare(y.fraction));
}

} // namespace

namespace {

// Older versions wrote very large and very small numbers with an exponent ("1E+20", "1E-6"); a
// stored number is read with one, a typed one never. Longer exponents are no number we wrote.
constexpr int kMaxExponentDigits = 6;

enum class Form { Stored, Typed };

// Rewrites text into the form the backend's string constructor takes: an optional "-", ASCII
// digits, a dot for the one allowed separator and, for Form::Stored only, an exponent. A typed
// text with a sign is refused. Example: " -138,7 " as Stored gives "-138.7", and "1E+20" gives
// "1e+20".
std::optional<std::string> plainNumber(const QString& text, Form form) {
    const QString t = text.trimmed();
    std::string plain;
    plain.reserve(static_cast<std::size_t>(t.size()));
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        if (form == Form::Typed)
            return std::nullopt;
        if (t[i] == QLatin1Char('-'))
            plain.push_back('-');
        ++i;
    }
    bool digits = false;
    bool separator = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isAsciiDigit(c)) {
            digits = true;
            plain.push_back(static_cast<char>(c.unicode()));
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !separator) {
            separator = true;
            plain.push_back('.');
        } else {
            // Stops at the first other character; only an exponent may follow, and anything left
            // over refuses the text at the final check.
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < t.size() && form == Form::Stored && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        plain.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
            plain.push_back(static_cast<char>(t[i++].unicode()));
        int exponentDigits = 0;
        for (; i < t.size() && isAsciiDigit(t[i]); ++i, ++exponentDigits)
            plain.push_back(static_cast<char>(t[i].unicode()));
        // A bare "e" or "e+" with no digits is refused, as is an exponent longer than
        // kMaxExponentDigits.
        if (exponentDigits == 0 || exponentDigits > kMaxExponentDigits)
            return std::nullopt;
    }
    // Trailing characters, such as a second separator or letters, refuse the whole text rather
    // than being ignored.
    if (i != t.size())
        return std::nullopt;
    return plain;
}

} // namespace

std::optional<Decimal> Decimal::tryParse(const QString& text) {
    const auto plain = plainNumber(text, Form::Stored);
    if (!plain)
        return std::nullopt;
    return Decimal(Backend(*plain));
}

std::optional<Decimal> Decimal::tryParseTyped(const QString& text) {
    const auto plain = plainNumber(text, Form::Typed);
    if (!plain)
        return std::nullopt;
    return Decimal(Backend(*plain));
}

Decimal Decimal::parse(const QString& text) {
    if (auto d = tryParse(text))
        return *d;
    throw NumberFormatError(QStringLiteral("\"%1\" не является числом").arg(text).toStdString());
}

Decimal Decimal::parseOrZero(const QString& text) {
    // Only blank text maps to zero; any other text that is no number still throws through parse.
    if (text.trimmed().isEmpty())
        return Decimal();
    return parse(text);
}

std::optional<int> Decimal::compareTexts(std::string_view a, std::string_view b) {
    const auto x = splitNumber(a);
    const auto y = splitNumber(b);
    if (!x || !y) {
        // A number stored with an exponent by an older version: rare, so it may be built. An empty
        // or other text that is no number stays on the cheap path.
        const auto exponentMark = [](std::string_view t) {
            return t.find('e') != std::string_view::npos || t.find('E') != std::string_view::npos;
        };
        if (!exponentMark(a) && !exponentMark(b))
            return std::nullopt;
        const auto p = tryParse(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())));
        const auto q = tryParse(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())));
        if (!p || !q)
            return std::nullopt;
        return *p < *q ? -1 : *p == *q ? 0 : 1;
    }
    // A minus on zero does not count: "-0" and "0,00" compare equal because both split to empty
    // parts.
    const bool xNegative = x->negative && !x->isZero();
    const bool yNegative = y->negative && !y->isZero();
    if (xNegative != yNegative)
        return xNegative ? -1 : 1;
    const int magnitude = compareMagnitude(*x, *y);
    // For two negatives the larger magnitude is the smaller number, so the magnitude result is
    // flipped: -5 against -3 gives -1.
    return xNegative ? -magnitude : magnitude;
}

Decimal Decimal::operator/(const Decimal& o) const {
    // The divisor is checked first, so a zero divisor throws and the backend never divides by it.
    if (o.isZero())
        throw std::domain_error("Деление на ноль");
    return Decimal(m_value / o.m_value);
}

Decimal Decimal::floor() const {
    return Decimal(Backend(boost::multiprecision::floor(m_value)));
}

Decimal Decimal::truncateToKopecks() const {
    // Flooring goes towards minus infinity, so negatives move away from zero: 1,239 becomes 1,23,
    // while -1,231 becomes floor(-123,1) / 100, that is -1,24.
    return Decimal(Backend(boost::multiprecision::floor(m_value * 100) / 100));
}

std::int64_t Decimal::toInteger() const {
    // Truncation goes towards zero, unlike floor(): -2,7 gives -2.
    return boost::multiprecision::trunc(m_value).convert_to<std::int64_t>();
}

bool Decimal::isInteger() const {
    return boost::multiprecision::floor(m_value) == m_value;
}

QString Decimal::toText() const {
    if (m_value.is_zero())
        return QStringLiteral("0");
    // Scientific form with 15 significant digits (one before the point), rounded, then laid out plainly.
    const std::string sci = m_value.str(kSignificantDigits - 1, std::ios_base::scientific);
    // sci looks like "-1.38700000000000e+02"
    const auto ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    const int exponent = std::stoi(sci.substr(ePos + 1));
    bool negative = false;
    if (!mantissa.empty() && mantissa[0] == '-') {
        negative = true;
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits.push_back(c);
    // Trailing zeros of the rounded mantissa are dropped but one digit is kept: "138700000000000"
    // becomes "1387".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // A mantissa of only zeros prints as "0".
    if (digits == "0")
        return QStringLiteral("0");

    std::string out;
    // Never an exponent: every text written here must read back as the same number, and the
    // readers of stored numbers (this class, the SQL comparison of numbers) take plain digits only.
    if (exponent < 0) {
        // Negative exponent: the digits follow zeros after "0,"; 5e-02 gives "0," plus one zero
        // plus "5", that is "0,05".
        out = "0," + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto intLen = static_cast<std::size_t>(exponent + 1);
        // The exponent puts exponent + 1 digits before the comma: 1,387e+02 has three, giving
        // "138,7". When the digits run out first, zeros fill the rest, so 1e+20 gives "1" and
        // twenty zeros.
        if (digits.size() <= intLen) {
            out = digits + std::string(intLen - digits.size(), '0');
        } else {
            out = digits.substr(0, intLen) + "," + digits.substr(intLen);
        }
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

} // namespace helvant
