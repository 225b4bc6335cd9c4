/*
 * Holds the catalogue's rules and edits over Table cursors on goods and groups. Functions given a
 * Database open their own filtered Table and only read or delete through it; those given a Table
 * work on its current record, writing by edit, setField and post, or by insert for a new row. The
 * button states tell the panels what may be pressed, and the matching writes check the same rules
 * again before touching a row. An article may go only when its stock text is exactly "0", and the
 * pass group is left out of the lists and never deleted.
 */
#include "shop/GoodsCatalogue.h"

#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/NumberRule.h"
#include "core/Plural.h"
#include "core/Table.h"
#include "core/ValueText.h"
#include "shop/ShopTables.h"

namespace helvant::GoodsCatalogue {

namespace {

const QString kRemove = QStringLiteral("Удалить");
// The stock that lets an article go: exactly this text, not merely a zero amount.
const QString kNoStock = QStringLiteral("0");

// Stock "5" gives the caption with 5 between the fixed words.
QString inStockCaption(const QString& stock) {
    return QStringLiteral("В наличии ") + stock + QStringLiteral(" шт.");
}

// eof means the cursor has no current record: an empty list or a position past the end.
bool hasRecord(const Table& goods) {
    return !goods.eof();
}

} // namespace

QStringList groupNames(Database& db) {
    Table groups(db, ShopTables::groups);
    // The pass group is filtered out by name, so it never reaches the lists.
    groups.setFilter(Filter::notEqual(ShopTables::Groups::name, ShopTables::passGroup));
    QStringList names;
    for (groups.first(); !groups.eof(); groups.next())
        names << groups.field(ShopTables::Groups::name);
    return names;
}

ArticlePanel articlePanel(const Table& goods) {
    ArticlePanel panel;
    // No record: the group, piece, added and price texts stay empty, the remove button is shut,
    // and the discount caption is the one for an article without discount.
    if (!hasRecord(goods)) {
        panel.remove = {kRemove, false};
        panel.discountCaption = QStringLiteral("Предоставлять скидку");
        return panel;
    }
    const QString stock = goods.field(ShopTables::Goods::inStock);
    // Only the text "0" opens the button; "0.00" or an empty stock shows the in-stock caption with
    // that text and stays shut.
    panel.remove = stock == kNoStock ? ButtonState{kRemove, true} : ButtonState{inStockCaption(stock), false};
    panel.group = goods.field(ShopTables::Goods::group);
    panel.piece = goods.field(ShopTables::Goods::byPiece);
    panel.added = goods.field(ShopTables::Goods::added);
    panel.price = goods.field(ShopTables::Goods::price);
    // The caption offers the opposite of the stored flag, which is what switchDiscount will do.
    panel.discountCaption = ValueText::isYes(goods.field(ShopTables::Goods::takesDiscount))
                                ? QStringLiteral("Не предоставлять скидку")
                                : QStringLiteral("Предоставлять скидку");
    return panel;
}

std::optional<Decimal> newPrice(const QString& text) {
    return NumberRules::goodsPrice().accept(text);
}

ButtonState priceButton(const QString& text) {
    return newPrice(text) ? ButtonState{QStringLiteral("Изменить цену"), true}
                          : ButtonState{QStringLiteral("Сначала введите цену"), false};
}

QString changePrice(Table& goods, const QString& text) {
    const auto price = newPrice(text);
    // Checked before edit, so a refused text leaves the record untouched.
    if (!price)
        throw NumberFormatError(
            QStringLiteral("\"%1\": %2").arg(text, NumberRules::goodsPrice().message()).toStdString());
    // The formatted text is both stored and returned, so the caller shows exactly what was
    // written.
    const QString stored = formatAmount(*price);
    goods.edit();
    goods.setField(ShopTables::Goods::price, stored);
    goods.post();
    return stored;
}

void changeBarcode(Table& goods, const QString& barcode) {
    goods.edit();
    goods.setField(ShopTables::Goods::barcode, barcode);
    goods.post();
}

std::optional<QString> articleOfBarcode(Database& db, const QString& barcode) {
    if (barcode.isEmpty())
        return std::nullopt;
    Table goods(db, ShopTables::goods);
    // Several matches give the first in the filtered order.
    goods.setFilter(Filter::equal(ShopTables::Goods::barcode, barcode));
    goods.first();
    if (goods.eof())
        return std::nullopt;
    return goods.field(ShopTables::Goods::code);
}

void switchDiscount(Table& goods) {
    // Only a yes becomes no; any other text, an empty one too, becomes yes.
    const bool discounted = ValueText::isYes(goods.field(ShopTables::Goods::takesDiscount));
    goods.edit();
    goods.setField(ShopTables::Goods::takesDiscount, ValueText::flagText(!discounted));
    goods.post();
}

std::optional<ButtonState> removeArticle(Table& goods) {
    // With no record the shut button comes back instead of nullopt, so nullopt means only that a
    // record was deleted.
    if (!hasRecord(goods))
        return ButtonState{kRemove, false};
    const QString stock = goods.field(ShopTables::Goods::inStock);
    // Stock "3" refuses with the in-stock caption and a request to write them off first.
    if (stock != kNoStock)
        return ButtonState{inStockCaption(stock) + QStringLiteral(", сначала спишите их"), false};
    goods.remove();
    return std::nullopt;
}

ButtonState groupDeletion(Database& db, const QString& group) {
    // Decided by name before any query.
    if (group == ShopTables::passGroup)
        return {QStringLiteral("Абонементы не удаляются"), false};
    Table goods(db, ShopTables::goods);
    goods.setFilter(Filter::equal(ShopTables::Goods::group, group));
    const int count = goods.recordCount();
    // No articles opens the button; one article opens it only when its name is empty; otherwise
    // the count is shown, e.g. 4 through goodsCountText(4).
    if (count == 0)
        return {kRemove, true};
    if (count == 1) {
        goods.first();
        if (goods.field(ShopTables::Goods::name).isEmpty())
            return {kRemove, true};
        return {QStringLiteral("В группе 1 товар"), false};
    }
    return {QStringLiteral("В группе ") + goodsCountText(count), false};
}

void removeGroup(Database& db, const QString& group) {
    if (group == ShopTables::passGroup)
        throw DataError(
            QStringLiteral("Группу «%1» удалить нельзя: по ней продаются абонементы.").arg(group));
    // Reuses groupDeletion, so the button and the deletion always agree; the articles of the group
    // are not touched.
    if (!groupDeletion(db, group).enabled)
        throw DataError(QStringLiteral("В группе «%1» есть товары: сначала удалите их.").arg(group));
    Table groups(db, ShopTables::groups);
    groups.setFilter(Filter::equal(ShopTables::Groups::name, group));
    // Deletes every group record with this name, duplicates included.
    groups.removeAll();
}

ButtonState addArticleButton(Database& db, const QString& group, const QString& name, const QString& price) {
    if (name.isEmpty())
        return {QStringLiteral("Сначала введите название"), false};
    Table goods(db, ShopTables::goods);
    goods.setFilter(Filter::allOf(
        {Filter::equal(ShopTables::Goods::group, group), Filter::equal(ShopTables::Goods::name, name)}));
    // A duplicate is the same name within the same group; the same name in another group is
    // allowed.
    if (!goods.isEmpty())
        return {QStringLiteral("Товар уже есть!"), false};
    // The new-article price rule, not goodsPrice, which changePrice uses.
    if (!NumberRules::newArticlePrice().accept(price))
        return {QStringLiteral("Неверная цена"), false};
    return {QStringLiteral("Добавить товар"), true};
}

QString addArticle(Table& goods, const NewArticle& article, const Clock& clock) {
    const auto price = NumberRules::newArticlePrice().accept(article.price);
    // Checked before insert, so a refused price leaves no new row.
    if (!price)
        throw NumberFormatError(QStringLiteral("\"%1\": %2")
                                    .arg(article.price, NumberRules::newArticlePrice().message())
                                    .toStdString());
    const QString stored = formatAmount(*price);
    goods.insert();
    goods.setField(ShopTables::Goods::group, article.group);
    goods.setField(ShopTables::Goods::name, article.name);
    goods.setField(ShopTables::Goods::barcode, article.barcode);
    goods.setField(ShopTables::Goods::price, stored);
    goods.setField(ShopTables::Goods::takesDiscount, article.discount);
    goods.setField(ShopTables::Goods::byPiece, article.piece);
    goods.setField(ShopTables::Goods::added, ValueText::dateTimeText(clock.now()));
    // Without a quantity the stock is "0", so a new article can be removed at once; quantity 5
    // gives wholeText(5).
    goods.setField(ShopTables::Goods::inStock,
                   article.quantity ? ValueText::wholeText(*article.quantity) : kNoStock);
    goods.setField(ShopTables::Goods::sold, QStringLiteral("0"));
    goods.post();
    return stored;
}

ButtonState addGroupButton(Database& db, const QString& name) {
    if (name.isEmpty())
        return {QStringLiteral("Сначала введите название"), false};
    Table groups(db, ShopTables::groups);
    groups.setFilter(Filter::equal(ShopTables::Groups::name, name));
    // A group name is refused when any group already has it.
    if (!groups.isEmpty())
        return {QStringLiteral("Группа уже есть!"), false};
    return {QStringLiteral("Добавить группу"), true};
}

void addGroup(Table& groups, const QString& name) {
    groups.insert();
    groups.setField(ShopTables::Groups::name, name);
    groups.post();
}

} // namespace helvant::GoodsCatalogue
