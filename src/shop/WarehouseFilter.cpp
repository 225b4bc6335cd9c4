/*
 * Keeps one narrowing choice for the goods list at a time and turns it into a Filter. Each choose
 * or search call first resets the whole object, so only the latest kind survives, and filter()
 * reads the kind to build its one condition.
 */
#include "shop/WarehouseFilter.h"

#include "shop/ShopTables.h"

namespace helvant {

QStringList WarehouseFilter::stockTexts() {
    return {QStringLiteral("Все товары"), QStringLiteral("Товары, которые есть в наличии"),
            QStringLiteral("Товары, которых нет в наличии")};
}

void WarehouseFilter::chooseStock(Stock stock) {
    reset();
    // All stock needs no filter, so the kind stays None while m_stock still records the choice.
    m_kind = stock == Stock::All ? Kind::None : Kind::Stock;
    m_stock = stock;
}

void WarehouseFilter::chooseGroup(const QString& group) {
    reset();
    if (group.isEmpty() || group == allGroups)
        return;
    m_kind = Kind::Group;
    m_group = group;
}

void WarehouseFilter::search(const QString& text) {
    reset();
    if (text.isEmpty())
        return;
    m_kind = Kind::Search;
    m_search = text;
}

Filter WarehouseFilter::filter() const {
    switch (m_kind) {
    case Kind::None:
        break;
    // In stock means above 0 and out of stock exactly 0, so an article with a stock of -2 is
    // listed under neither choice.
    case Kind::Stock:
        // Stock is a decimal text ("2,5"), so it is compared as a number.
        return Filter::compareNumber(ShopTables::Goods::inStock,
                                     m_stock == Stock::InStock ? Filter::Op::Greater : Filter::Op::Equal,
                                     QStringLiteral("0"));
    case Kind::Group:
        return Filter::equal(ShopTables::Goods::group, m_group);
    case Kind::Search:
        return Filter::startsWith(ShopTables::Goods::name, m_search);
    }
    return Filter();
}

} // namespace helvant
