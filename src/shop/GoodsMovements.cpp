/*
 * Keeps the goods movement log and the stock counts of a sale. append writes one log row stamped
 * with the clock's date and time, and takeSold finds the article by code and moves the amount from
 * its stock to its sold count. Neither function calls the other; each opens its own filtered
 * Table.
 */
#include "shop/GoodsMovements.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "core/Filter.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "shop/ShopTables.h"

namespace helvant::GoodsMovements {

void append(Database& db, const Clock& clock, const Movement& movement) {
    // Read once, so the date and the time come from the same instant even across midnight.
    const QDateTime now = clock.now();
    const QString date = ValueText::dateText(now.date());
    // The cursor covers only the day's rows (the date is indexed), so appending stays cheap on a
    // long log.
    Table log(db, ShopTables::movements);
    log.setFilter(Filter::equal(ShopTables::Movements::date, date));
    log.insert();
    log.setField(ShopTables::Movements::date, date);
    log.setField(ShopTables::Movements::time, ValueText::timeText(now.time()));
    log.setField(ShopTables::Movements::code, movement.code);
    log.setField(ShopTables::Movements::name, movement.name);
    log.setField(ShopTables::Movements::quantity, movement.quantity);
    log.setField(ShopTables::Movements::action, movement.action);
    log.setField(ShopTables::Movements::admin, movement.admin);
    log.post();
}

bool takeSold(Database& db, const QString& code, const QString& quantity) {
    // Parsed before any record is looked up, so a bad quantity throws with nothing changed.
    const Decimal amount = Decimal::parse(quantity);
    Table goods(db, ShopTables::goods);
    goods.setFilter(Filter::equal(ShopTables::Goods::code, code));
    goods.first();
    if (goods.eof())
        return false;
    goods.editLatest();
    // Empty or unreadable stored counts are taken as zero. Stock 5, sold 2, amount 1.5 gives 3.5
    // and 3.5; nothing stops the stock from going below zero.
    const Decimal inStock = Decimal::parseOrZero(goods.field(ShopTables::Goods::inStock));
    const Decimal sold = Decimal::parseOrZero(goods.field(ShopTables::Goods::sold));
    goods.setField(ShopTables::Goods::inStock, formatAmount(inStock - amount));
    goods.setField(ShopTables::Goods::sold, formatAmount(sold + amount));
    goods.post();
    return true;
}

} // namespace helvant::GoodsMovements
