#pragma once

#include "beds/BedPriceTable.h"
#include "core/Decimal.h"

#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>
#include <span>

namespace helvant {

// What one minute on a bed costs right now.
struct BedMinutePrices {
    Decimal base;                       // `Цена минуты`
    std::optional<Decimal> windowPrice; // only for a bed with a daily window
    QString windowText;                 // "c 9:00 до 12:00" (Latin "c"), empty without a window
    bool windowApplies = false;
    Decimal effective;  // charged without the client's discount
    Decimal discounted; // charged with it, always taken off the base price
};

struct SessionAmount {
    Decimal full;       // paid minutes at the effective price
    Decimal discounted; // paid minutes at the discounted price
    Decimal charged;    // the smaller of the two
};

// Unit price of a goods item for one client.
struct GoodsUnitPrice {
    QString priceText;                 // `Цена` as stored
    Decimal price;                     // the same, read
    std::optional<Decimal> discounted; // only for an item that takes the discount

    // The price a basket line is summed with.
    Decimal applying() const { return discounted ? *discounted : price; }
    // The discounted price as a basket line shows it: "-" when the item takes no discount.
    QString discountedText() const;
};

struct PassSalePrice {
    Decimal full;  // `Цена` of the pass type
    Decimal price; // what the client pays

    bool isDiscounted() const { return price != full; }
    // The basket line's discounted price: the price when it differs from the full one, else "-".
    QString discountedText() const;
};

struct SaleChange {
    Decimal amount; // cash received less the sale total

    QString text() const { return formatAmount(amount); }
    // Short cash keeps the sale from being posted.
    bool allowsPosting() const { return amount >= Decimal(0); }
};

// The percent earned by a spent total. `controlSums` are the rows of `СписокКонтрСумм` in
// ascending order, `intervalDiscounts` the `скидка` of the rows of `СписокИнтервалов` in the same
// order (interval k runs from control sum k to k+1). A total equal to a control sum belongs to the
// interval below it.
Decimal cumulativeDiscount(const Decimal& spent, std::span<const Decimal> controlSums,
                           std::span<const Decimal> intervalDiscounts);

// The discount of a client in a sale: the larger of the personal discount (`Скидка`, empty = 0)
// and the cumulative one earned by `Потрачено`; never their sum.
// Throws NumberFormatError when a stored text does not read as a number.
Decimal effectiveDiscount(const QString& personalDiscountText, const QString& spentText,
                          std::int64_t clientNumber, std::span<const Decimal> controlSums,
                          std::span<const Decimal> intervalDiscounts);

// Prices of a minute on a bed at the local time `now` with the effective discount `discount`.
// Throws NumberFormatError when a stored price or window time does not read.
BedMinutePrices bedMinutePrices(const BedPriceRow& row, const Decimal& discount, const QTime& now);

// Money for the paid minutes (those not covered by a pass).
SessionAmount sessionAmount(std::int64_t paidMinutes, const Decimal& effectivePrice,
                            const Decimal& discountedPrice);

// Throws NumberFormatError when the stored price does not read.
GoodsUnitPrice goodsUnitPrice(const QString& priceText, bool takesDiscount, const Decimal& discount);

// Sum of a basket line of `quantity` units at `unitPrice`, cut to kopecks.
Decimal goodsLineSum(const Decimal& quantity, const Decimal& unitPrice);
// Sum text of a piece-goods line when its first unit is added: an item without the discount
// carries its price text exactly as stored.
QString goodsFirstUnitSumText(const GoodsUnitPrice& unit);

// Price of a pass of a type priced `typePrice`; the type's "Со скидкой" flag decides whether the
// client's discount applies. Not cut to kopecks: 1500 less 7,3 % is 1390,5.
PassSalePrice passSalePrice(std::int64_t typePrice, bool typeTakesDiscount, const Decimal& discount);

SaleChange saleChange(const Decimal& cashReceived, const Decimal& saleTotal);

} // namespace helvant
