/*
 * Works out and applies one article's stock change for the warehouse dialog. amountOf checks the
 * typed amount and newStock computes the stock the action leaves. preview uses both, with the same
 * stock limit, to tell the dialog in advance what the change gives or why it is refused. apply
 * repeats the checks against the stored record, then writes the new stock and the movement log
 * line together in one transaction.
 */
#include "shop/StockChange.h"

#include "core/AppContext.h"
#include "core/DataError.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/NumberRule.h"
#include "core/Table.h"
#include "shop/GoodsMovements.h"
#include "shop/ShopTables.h"

namespace helvant::StockChange {

const QString& actionText(Action action) {
    switch (action) {
    case Action::BringIn:
        return GoodsMovements::bringIn;
    case Action::WriteOff:
        return GoodsMovements::writeOff;
    case Action::Recount:
        break;
    }
    // Recount, and any value outside the listed cases, gets the recount text.
    return GoodsMovements::recount;
}

QString amountFor(Action action, const QString& currentStock) {
    // Example: choosing recount on stock "3,5" fills the field with "3,5"; bring-in and write-off
    // start at "10".
    return action == Action::Recount ? currentStock : QStringLiteral("10");
}

std::optional<Decimal> amountOf(const QString& text) {
    return NumberRules::quantity().accept(text);
}

namespace {

const QString kUnit = QStringLiteral(" шт.");

bool withinLimit(const Decimal& stock) {
    // The limit holds in both directions because a write-off can take the stock below zero: stock
    // 2 less 4 gives -2, which is allowed while -2 is within the limit.
    return stock <= NumberRules::stockLimit() && -stock <= NumberRules::stockLimit();
}

QString beyondLimitText() {
    return QStringLiteral("В наличии не может быть больше %1%2")
        .arg(formatAmount(NumberRules::stockLimit()), kUnit);
}

} // namespace

Preview preview(Action action, const QString& storedStock, const QString& amountText) {
    const auto amount = amountOf(amountText);
    if (!amount)
        return {NumberRules::quantity().message(), false};
    // A stock that is no number is told when the button is pressed, as before.
    const auto stock = Decimal::tryParse(storedStock);
    if (!stock)
        return {QString(), true};
    const Decimal result = newStock(action, *stock, *amount);
    if (!withinLimit(result))
        return {beyondLimitText(), false};
    return {QStringLiteral("Станет в наличии: ") + formatAmount(result) + kUnit, true};
}

Decimal newStock(Action action, const Decimal& stock, const Decimal& amount) {
    switch (action) {
    case Action::BringIn:
        return stock + amount;
    case Action::WriteOff:
        return stock - amount;
    case Action::Recount:
        break;
    }
    // Recount replaces the stock with the amount: stock 7 and amount 5 give 5, where bring-in
    // would give 12 and write-off 2.
    return amount;
}

void apply(AppContext& ctx, const QString& articleCode, Action action, const QString& amountText) {
    const auto amount = amountOf(amountText);
    if (!amount)
        throw NumberFormatError(
            QStringLiteral("\"%1\": %2").arg(amountText, NumberRules::quantity().message()).toStdString());
    Table goods(ctx.db, ShopTables::goods);
    goods.setFilter(Filter::equal(ShopTables::Goods::code, articleCode));
    goods.first();
    // An empty code is refused even when the filter would match a record with an empty code.
    if (articleCode.isEmpty() || goods.eof())
        throw DataError(QStringLiteral("Товара с кодом %1 больше нет на складе").arg(articleCode));
    const Decimal stock = Decimal::parse(goods.field(ShopTables::Goods::inStock));
    const Decimal result = newStock(action, stock, *amount);
    if (!withinLimit(result))
        throw NumberFormatError(beyondLimitText().toStdString());
    // Code and name come from the found record, so the log line carries the stored values rather
    // than the caller's code text.
    const QString code = goods.field(ShopTables::Goods::code);
    const QString name = goods.field(ShopTables::Goods::name);

    // The transaction is committed only after both the stock write and the log line succeed; on
    // any throw the edit is cancelled if still open and the exception is passed on uncommitted.
    Transaction transaction(ctx.db);
    try {
        goods.edit();
        goods.setField(ShopTables::Goods::inStock, formatAmount(result));
        goods.post();
        // The log keeps the amount as typed, trimmed, not the parsed number.
        GoodsMovements::append(ctx.db, ctx.clock,
                               {actionText(action), code, name, amountText.trimmed(), ctx.currentAdmin});
    } catch (...) {
        if (goods.state() != Table::State::Browse)
            goods.cancel();
        throw;
    }
    transaction.commit();
}

} // namespace helvant::StockChange
