#include "sales/Pricing.h"
#include "core/SharedTables.h"

#include "core/ValueText.h"

namespace helvant {

namespace {

const Decimal hundred(100);

struct HourMinute {
    std::int64_t hour;
    std::int64_t minute;
    auto operator<=>(const HourMinute&) const = default;
};

// A stored window time "H:MM": the hour is whatever stands before the last three characters, the
// minute the last two, so "9:00" and "12:00" both read.
HourMinute splitWindowTime(const QString& text) {
    const auto fail = [&text]() -> NumberFormatError {
        return NumberFormatError(QStringLiteral("\"%1\" не является временем").arg(text).toStdString());
    };
    if (text.size() < 4)
        throw fail();
    const auto hour = ValueText::tryParseWhole(text.left(text.size() - 3));
    const auto minute = ValueText::tryParseWhole(text.right(2));
    if (!hour || !minute)
        throw fail();
    return {*hour, *minute};
}

} // namespace

QString GoodsUnitPrice::discountedText() const {
    return discounted ? formatAmount(*discounted) : QStringLiteral("-");
}

QString PassSalePrice::discountedText() const {
    return isDiscounted() ? formatAmount(price) : QStringLiteral("-");
}

Decimal cumulativeDiscount(const Decimal& spent, std::span<const Decimal> controlSums,
                           std::span<const Decimal> intervalDiscounts) {
    // The last control sum only closes the last interval; a total above it keeps that interval.
    for (std::size_t k = controlSums.size(); k-- > 1;) {
        const std::size_t row = k - 1;
        if (controlSums[row] < spent) {
            // The two tables are rewritten together; should a write have left the interval missing,
            // the client simply gets no cumulative discount rather than a failed sale.
            return row < intervalDiscounts.size() ? intervalDiscounts[row] : Decimal();
        }
    }
    return Decimal();
}

Decimal effectiveDiscount(const QString& personalDiscountText, const QString& spentText,
                          std::int64_t clientNumber, std::span<const Decimal> controlSums,
                          std::span<const Decimal> intervalDiscounts) {
    const Decimal personal = Decimal::parseOrZero(personalDiscountText);
    const Decimal spent =
        clientNumber == ClientTable::anonymousClient ? Decimal() : Decimal::parseOrZero(spentText);
    const Decimal cumulative = cumulativeDiscount(spent, controlSums, intervalDiscounts);
    return personal < cumulative ? cumulative : personal;
}

BedMinutePrices bedMinutePrices(const BedPriceRow& row, const Decimal& discount, const QTime& now) {
    BedMinutePrices p;
    p.base = Decimal::parse(row.pricePerMinute);
    p.effective = p.base;
    if (row.windowEnabled) {
        p.windowPrice = Decimal::parse(row.windowPrice);
        p.windowText = QStringLiteral("c ") + row.windowStart + QStringLiteral(" до ") + row.windowEnd;
        const HourMinute start = splitWindowTime(row.windowStart);
        const HourMinute end = splitWindowTime(row.windowEnd);
        const HourMinute current{now.hour(), now.minute()};
        // Neither the start minute nor the end minute is inside the window.
        p.windowApplies = start < current && current < end;
        if (p.windowApplies)
            p.effective = *p.windowPrice;
        // With a window the discounted base price is cut to kopecks, even at no discount.
        p.discounted = ((hundred - discount) * p.base).floor() / hundred;
    } else {
        p.discounted = discount.isZero() ? p.base : p.base * (hundred - discount) / hundred;
    }
    return p;
}

SessionAmount sessionAmount(std::int64_t paidMinutes, const Decimal& effectivePrice,
                            const Decimal& discountedPrice) {
    const Decimal q(paidMinutes);
    SessionAmount a;
    a.full = truncateToKopecks(q * effectivePrice);
    a.discounted = truncateToKopecks(q * discountedPrice);
    a.charged = a.discounted <= a.full ? a.discounted : a.full;
    return a;
}

GoodsUnitPrice goodsUnitPrice(const QString& priceText, bool takesDiscount, const Decimal& discount) {
    GoodsUnitPrice u;
    u.priceText = priceText;
    u.price = Decimal::parse(priceText);
    if (takesDiscount)
        u.discounted = (u.price * (hundred - discount)).floor() / hundred;
    return u;
}

Decimal goodsLineSum(const Decimal& quantity, const Decimal& unitPrice) {
    return truncateToKopecks(quantity * unitPrice);
}

QString goodsFirstUnitSumText(const GoodsUnitPrice& unit) {
    if (unit.discounted)
        return formatAmount(truncateToKopecks(*unit.discounted));
    return unit.priceText;
}

PassSalePrice passSalePrice(std::int64_t typePrice, bool typeTakesDiscount, const Decimal& discount) {
    PassSalePrice p;
    p.full = Decimal(typePrice);
    p.price = typeTakesDiscount ? p.full * (hundred - discount) / hundred : p.full;
    return p;
}

SaleChange saleChange(const Decimal& cashReceived, const Decimal& saleTotal) {
    return SaleChange{cashReceived - saleTotal};
}

} // namespace helvant
