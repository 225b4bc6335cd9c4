#pragma once

#include <QString>

namespace helvant {

// The names of the sale headers and sale lines. Sales posts them; the bed cancellation, goods returns,
// reports and backups read them, so they stand here rather than in the sales subsystem.
namespace SaleTables {

inline const QString sales = QStringLiteral("Продажи");
inline const QString lines = QStringLiteral("СоставПродаж");

// Fields of both tables: a line carries its sale's number, date and time.
inline const QString number = QStringLiteral("№Продажи");
inline const QString date = QStringLiteral("Дата");
inline const QString time = QStringLiteral("Время");

// Fields of a sale header.
inline const QString clientNumber = QStringLiteral("№Клиента");
inline const QString client = QStringLiteral("Клиент");
inline const QString total = QStringLiteral("Итог");
inline const QString discount = QStringLiteral("Скидка");
inline const QString fromPass = QStringLiteral("СписаноСАб");
inline const QString payment = QStringLiteral("СпособОплаты");
inline const QString admin = QStringLiteral("Администратор");

// Fields of a sale line.
inline const QString code = QStringLiteral("Код");
inline const QString itemName = QStringLiteral("Наименование");
inline const QString quantity = QStringLiteral("Количество");
inline const QString price = QStringLiteral("Цена");
inline const QString discounted = QStringLiteral("СоСкидкой");
inline const QString sum = QStringLiteral("Сумма");
inline const QString note = QStringLiteral("Примечание");

// The code of the tanning-minutes line.
inline const QString sessionCode = QStringLiteral("0");
// The name of a tanning line is this text followed by the bed's number.
inline const QString sessionNamePrefix = QStringLiteral("Загар в солярии №");
// Codes of pass lines begin with this Latin letter.
inline const QChar passCodePrefix = QLatin1Char('A');
// The shown text of a discounted price that does not apply.
inline const QString noDiscount = QStringLiteral("-");

// The basket of the sale being assembled: a scratch table emptied whenever the Sale screen opens.
inline const QString basket = QStringLiteral("Продажа");

namespace Basket {
inline const QString code = QStringLiteral("Код");
inline const QString name = QStringLiteral("Наименование");
inline const QString quantity = QStringLiteral("Количество");
inline const QString price = QStringLiteral("Цена");
inline const QString discountedPrice = QStringLiteral("Со_скидкой"); // "-" when none applies
inline const QString takesDiscount = QStringLiteral("Соскидкой");    // the item's flag, "Да"/"Нет"
inline const QString sum = QStringLiteral("Сумма");
} // namespace Basket

} // namespace SaleTables

} // namespace helvant
