#pragma once

#include "core/SharedTables.h"

#include <QString>

namespace helvant {

// The shop's tables and their fields, named once.
namespace ShopTables {

// The goods catalogue with the stock of every article. Its list is shared, so core names it.
inline const QString& goods = GoodsTable::name;
namespace Goods {
inline const QString& code = GoodsTable::code;
inline const QString& name = GoodsTable::itemName;
inline const QString& inStock = GoodsTable::inStock;
inline const QString& sold = GoodsTable::sold;
inline const QString& group = GoodsTable::group;
inline const QString& price = GoodsTable::price;
inline const QString& takesDiscount = GoodsTable::takesDiscount;
inline const QString& byPiece = GoodsTable::byPiece;
inline const QString& added = GoodsTable::added;
inline const QString& barcode = GoodsTable::barcode;
} // namespace Goods

// The goods groups, in the order the salon made them. Their list is shared, so core names it.
inline const QString& groups = GoodsGroupTable::name;
namespace Groups {
inline const QString& name = GoodsGroupTable::group;
} // namespace Groups
inline const QString& passGroup = GoodsGroupTable::passGroup;

// The append-only log of every change of stock.
inline const QString movements = QStringLiteral("ДвижениеТоваров");
namespace Movements {
inline const QString date = QStringLiteral("Дата");
inline const QString time = QStringLiteral("Время");
inline const QString code = QStringLiteral("Код");
inline const QString name = QStringLiteral("Наименование");
inline const QString quantity = QStringLiteral("Количество");
inline const QString action = QStringLiteral("Действие");
inline const QString admin = QStringLiteral("Администратор");
} // namespace Movements

} // namespace ShopTables

} // namespace helvant
