#include "shop/GoodsCatalogue.h"

#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant::GoodsCatalogue {

namespace {

const QString kRemove = QStringLiteral("Удалить");
// The stock that lets an article go: exactly this text, not merely a zero amount.
const QString kNoStock = QStringLiteral("0");

QString inStockCaption(const QString& stock) {
    return QStringLiteral("В наличии ") + stock + QStringLiteral(" шт.");
}

bool hasRecord(const Table& goods) {
    return !goods.eof();
}

} // namespace

QStringList groupNames(Database& db) {
    Table groups(db, GoodsGroupTable::name);
    groups.setFilter(Filter::notEqual(GoodsGroupTable::group, GoodsGroupTable::passGroup));
    QStringList names;
    for (groups.first(); !groups.eof(); groups.next())
        names << groups.field(GoodsGroupTable::group);
    return names;
}

ArticlePanel articlePanel(const Table& goods) {
    ArticlePanel panel;
    if (!hasRecord(goods)) {
        panel.remove = {kRemove, false};
        panel.discountCaption = QStringLiteral("Предоставлять скидку");
        return panel;
    }
    const QString stock = goods.field(GoodsTable::inStock);
    panel.remove = stock == kNoStock ? ButtonState{kRemove, true} : ButtonState{inStockCaption(stock), false};
    panel.group = goods.field(GoodsTable::group);
    panel.piece = goods.field(GoodsTable::piece);
    panel.added = goods.field(GoodsTable::added);
    panel.price = goods.field(GoodsTable::price);
    panel.discountCaption = ValueText::isYes(goods.field(GoodsTable::discount))
                                ? QStringLiteral("Не предоставлять скидку")
                                : QStringLiteral("Предоставлять скидку");
    return panel;
}

std::optional<Decimal> newPrice(const QString& text) {
    const auto price = Decimal::tryParseTyped(text);
    if (!price || *price <= Decimal())
        return std::nullopt;
    return price;
}

ButtonState priceButton(const QString& text) {
    return newPrice(text) ? ButtonState{QStringLiteral("Изменить цену"), true}
                          : ButtonState{QStringLiteral("Сначала введите цену"), false};
}

QString changePrice(Table& goods, const QString& text) {
    const auto price = newPrice(text);
    if (!price)
        throw NumberFormatError(QStringLiteral("\"%1\" не является ценой больше 0").arg(text).toStdString());
    const QString stored = formatAmount(price->truncateToKopecks());
    goods.edit();
    goods.setField(GoodsTable::price, stored);
    goods.post();
    return stored;
}

void changeBarcode(Table& goods, const QString& barcode) {
    goods.edit();
    goods.setField(GoodsTable::barcode, barcode);
    goods.post();
}

void switchDiscount(Table& goods) {
    const bool discounted = ValueText::isYes(goods.field(GoodsTable::discount));
    goods.edit();
    goods.setField(GoodsTable::discount, ValueText::flagText(!discounted));
    goods.post();
}

std::optional<ButtonState> removeArticle(Table& goods) {
    if (!hasRecord(goods))
        return ButtonState{kRemove, false};
    const QString stock = goods.field(GoodsTable::inStock);
    if (stock != kNoStock)
        return ButtonState{inStockCaption(stock) + QStringLiteral(", сначала спишите их"), false};
    goods.remove();
    return std::nullopt;
}

ButtonState groupDeletion(Database& db, const QString& group) {
    if (group == GoodsGroupTable::passGroup)
        return {QStringLiteral("Абонементы не удаляются"), false};
    Table goods(db, GoodsTable::name);
    goods.setFilter(Filter::equal(GoodsTable::group, group));
    const int count = goods.recordCount();
    if (count == 0)
        return {kRemove, true};
    if (count == 1) {
        goods.first();
        if (goods.field(GoodsTable::title).isEmpty())
            return {kRemove, true};
        return {QStringLiteral("В группе 1 товар"), false};
    }
    return {QStringLiteral("В группе %1 товаров").arg(count), false};
}

void removeGroup(Database& db, const QString& group) {
    if (group == GoodsGroupTable::passGroup)
        throw DataError(
            QStringLiteral("Группу «%1» удалить нельзя: по ней продаются абонементы.").arg(group));
    if (!groupDeletion(db, group).enabled)
        throw DataError(QStringLiteral("В группе «%1» есть товары: сначала удалите их.").arg(group));
    Table groups(db, GoodsGroupTable::name);
    groups.setFilter(Filter::equal(GoodsGroupTable::group, group));
    groups.removeAll();
}

ButtonState addArticleButton(Database& db, const QString& group, const QString& name, const QString& price) {
    if (name.isEmpty())
        return {QStringLiteral("Сначала введите название"), false};
    Table goods(db, GoodsTable::name);
    goods.setFilter(
        Filter::allOf({Filter::equal(GoodsTable::group, group), Filter::equal(GoodsTable::title, name)}));
    if (!goods.isEmpty())
        return {QStringLiteral("Товар уже есть!"), false};
    if (!Decimal::tryParseTyped(price))
        return {QStringLiteral("Неверная цена"), false};
    return {QStringLiteral("Добавить товар"), true};
}

QString addArticle(Table& goods, const NewArticle& article, const Clock& clock) {
    const auto price = Decimal::tryParseTyped(article.price);
    if (!price)
        throw NumberFormatError(QStringLiteral("\"%1\" не является числом").arg(article.price).toStdString());
    const QString stored = formatAmount(price->truncateToKopecks());
    goods.insert();
    goods.setField(GoodsTable::group, article.group);
    goods.setField(GoodsTable::title, article.name);
    goods.setField(GoodsTable::barcode, article.barcode);
    goods.setField(GoodsTable::price, stored);
    goods.setField(GoodsTable::discount, article.discount);
    goods.setField(GoodsTable::piece, article.piece);
    goods.setField(GoodsTable::added, ValueText::dateTimeText(clock.now()));
    goods.setField(GoodsTable::inStock,
                   article.quantity ? ValueText::wholeText(*article.quantity) : kNoStock);
    goods.setField(GoodsTable::sold, QStringLiteral("0"));
    goods.post();
    return stored;
}

ButtonState addGroupButton(Database& db, const QString& name) {
    if (name.isEmpty())
        return {QStringLiteral("Сначала введите название"), false};
    Table groups(db, GoodsGroupTable::name);
    groups.setFilter(Filter::equal(GoodsGroupTable::group, name));
    if (!groups.isEmpty())
        return {QStringLiteral("Группа уже есть!"), false};
    return {QStringLiteral("Добавить группу"), true};
}

void addGroup(Table& groups, const QString& name) {
    groups.insert();
    groups.setField(GoodsGroupTable::group, name);
    groups.post();
}

} // namespace helvant::GoodsCatalogue
