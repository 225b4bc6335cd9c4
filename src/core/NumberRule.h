#pragma once

#include "core/Decimal.h"

#include <QString>

#include <optional>

namespace helvant {

// The bounds of a number an administrator types: the least and the greatest value and how many
// digits after the separator fit what it counts. A typed number has no sign and no exponent; a
// value outside the rule is refused (the field's button stays disabled, its message says why),
// so what is stored always reads back as the same number.
struct NumberRule {
    enum class Fault { None, Empty, NotNumber, TooManyDecimals, OutOfRange };
    struct Reading {
        std::optional<Decimal> value;
        Fault fault = Fault::None;
    };

    Decimal min;
    Decimal max;
    int decimals = 0;
    // The least value itself is refused ("greater than 0").
    bool aboveMin = false;
    // Digits beyond `decimals` are cut off (a goods price is cut to kopecks) instead of refused.
    bool cutsDecimals = false;

    Reading read(const QString& typed) const;
    // The value the rule accepts, cut when the rule cuts; nothing when refused.
    std::optional<Decimal> accept(const QString& typed) const { return read(typed).value; }
    // What the field takes, to show beside it: "Введите целое число от 0 до 59".
    QString message() const;
};

// Every typed number of the program, with its bounds in one place.
namespace NumberRules {

// Session minutes on the Sale screen: the board's set-time command takes 1 to 59 minutes.
const NumberRule& sessionMinutes();
// Goods quantities: a sale line, a stock change, a return. Measured goods come in grams or
// millilitres, so three decimals; no shop takes in 100 000 of one article at once.
const NumberRule& quantity();
// Price of a tanning minute, in and outside the discount window.
const NumberRule& minutePrice();
// Price of an article: typed above 0, cut to kopecks.
const NumberRule& goodsPrice();
// Price of a new article in the add dialog: as goodsPrice, but its design value 0,00 is taken
// (the price may be set later in the warehouse).
const NumberRule& newArticlePrice();
// Cash received on the Sale screen; the field holds eight characters.
const NumberRule& cash();
// A client's personal discount in percent; 0 clears it.
const NumberRule& personalDiscount();
// The discount of an interval of cumulative sums, in percent.
const NumberRule& intervalDiscount();
// Minutes a pass type carries, whole; a type of 0 minutes or price is the salon's own choice.
const NumberRule& passMinutes();
// Price of a pass type, whole money.
const NumberRule& passPrice();
// A control sum of the cumulative discounts, whole money.
const NumberRule& controlSum();
// The stock an article may reach by a change, either way: a change beyond it is refused.
const Decimal& stockLimit();

} // namespace NumberRules

} // namespace helvant
