#pragma once

#include "core/Decimal.h"

#include <QString>

#include <optional>

namespace helvant {

class AppContext;

// A correction of one article's stock from the warehouse, with its line in the movement log.
namespace StockChange {

enum class Action { BringIn, WriteOff, Recount };

// The action's name, as the dialog offers it and the movement log stores it.
const QString& actionText(Action action);
// The amount field's text when the action is chosen: the current stock for a recount, else "10".
QString amountFor(Action action, const QString& currentStock);
// An amount the dialog accepts: a quantity within NumberRules::quantity(), without a sign.
std::optional<Decimal> amountOf(const QString& text);
// The stock after the change.
Decimal newStock(Action action, const Decimal& stock, const Decimal& amount);

// What the dialog shows under the amount before the button is pressed: the stock the change
// leaves ("Станет в наличии: -2 шт."), or why the button is disabled.
struct Preview {
    QString text;
    bool allowed = false;
};
Preview preview(Action action, const QString& storedStock, const QString& amountText);

// Changes the stock of the article with this `Код` and logs the movement with the amount as
// typed and the working administrator, both or neither. The article is found by its code, never
// by where a list stands. Throws NumberFormatError before writing anything when the amount or the
// stored stock is no number or the new stock would pass NumberRules::stockLimit(), DataError when
// the article is gone or a write is refused.
void apply(AppContext& ctx, const QString& articleCode, Action action, const QString& amountText);

} // namespace StockChange

} // namespace helvant
