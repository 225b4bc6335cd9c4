#pragma once

#include "core/SharedTables.h"

#include <QString>

namespace helvant {

// The shop's tables and their fields, named once.
namespace ShopTables {

// The goods catalogue with the stock of every article. Its list is shared, so core names it.
inline const QString& goods = GoodsTable::name;
namespace Goods {
inline const QString code = QStringLiteral("Код");
inline const QString name = QStringLiteral("Наименование");
inline const QString inStock = QStringLiteral("В_наличии");
inline const QString sold = QStringLiteral("Продано");
inline const QString group = QStringLiteral("Название_группы");
inline const QString price = QStringLiteral("Цена");
inline const QString takesDiscount = QStringLiteral("Со_скидкой"); // "Да" or "Нет"
inline const QString byPiece = QStringLiteral("ШтучныйТовар");
inline const QString added = QStringLiteral("Добавлен");
inline const QString barcode = QStringLiteral("ШтрихКод");
} // namespace Goods

// The goods groups, in the order the salon made them. Their list is shared, so core names it.
inline const QString& groups = GoodsGroupTable::name;
namespace Groups {
inline const QString name = QStringLiteral("Название_группы");
} // namespace Groups
// The Sale screen's group of pass types: pass sales depend on it, so it is never deleted.
inline const QString passGroup = QStringLiteral("Абонементы");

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
