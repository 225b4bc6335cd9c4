#pragma once

#include "core/Filter.h"
#include "passes/PassTables.h"
#include "shop/ShopTables.h"

#include <QString>

namespace helvant {

// The goods lists of the Sale screen: one group's goods, the pass catalogue, or a quick search.
namespace SaleGoods {

inline const QString& goodsTable = ShopTables::goods;
inline const QString& groupsTable = ShopTables::groups;
// The catalogue of pass types offered for sale, rebuilt from the pass types.
inline const QString& passCatalogue = PassTables::catalogue;
inline const QString& groupField = ShopTables::Goods::group;
inline const QString& nameField = ShopTables::Goods::name;
inline const QString& codeField = ShopTables::Goods::code;
inline const QString& barcodeField = ShopTables::Goods::barcode;
// The group whose list is the pass catalogue instead of goods.
inline const QString& passGroup = ShopTables::passGroup;
inline constexpr int searchMaxLength = 15;

inline bool isPassGroup(const QString& group) {
    return group == passGroup;
}
inline Filter groupFilter(const QString& group) {
    return Filter::equal(groupField, group);
}
// Goods of every group whose name starts with the text, ignoring letter case.
inline Filter searchFilter(const QString& text) {
    return Filter::startsWith(nameField, text);
}

} // namespace SaleGoods

} // namespace helvant
