#pragma once

#include "core/Decimal.h"

#include <QString>

#include <cstdint>

namespace helvant {

// Adds up stored numbers exactly. The plain amounts a record holds ("1234,5", "-12.75") are
// added as whole millionths, without building a Decimal for each; any other text Decimal reads
// (more decimals, an exponent, a huge value) is added as a Decimal. For walks over many records.
class DecimalSum {
public:
    // Adds the number text holds, as Decimal::tryParse reads it; false, adding nothing, when the
    // text is no number.
    bool add(const QString& text) { return add(text, 1); }
    // Adds the number text holds times over (a count of records holding the same text).
    bool add(const QString& text, std::int64_t times);
    void add(const Decimal& value);
    DecimalSum& operator+=(const DecimalSum& other);

    Decimal value() const;

private:
    void addUnits(std::int64_t units);

    std::int64_t m_units = 0; // millionths
    Decimal m_rest;
};

} // namespace helvant
