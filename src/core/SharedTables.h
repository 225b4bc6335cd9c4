#pragma once

#include <QString>

namespace helvant {

// The most beds a salon's board drives; bed numbers run 1 to kMaxBeds.
inline constexpr int kMaxBeds = 16;

// Names of the tables whose cursors the whole program shares (the client list, the journal, the
// goods and their groups), and of their fields. Other tables are named by the subsystem that owns them.
namespace ClientTable {
inline const QString name = QStringLiteral("Клиенты");
inline const QString number = QStringLiteral("№");
inline const QString surname = QStringLiteral("Фамилия");
inline const QString firstName = QStringLiteral("Имя");
inline const QString patronymic = QStringLiteral("Отчество");
inline const QString phone = QStringLiteral("Телефон");
inline const QString birthDate = QStringLiteral("Др");
inline const QString email = QStringLiteral("email");
inline const QString pass = QStringLiteral("№_абон");
inline const QString card = QStringLiteral("№_Карты");
inline const QString discount = QStringLiteral("Скидка");
inline const QString spent = QStringLiteral("Потрачено");
inline const QString added = QStringLiteral("Добавлен");

// The client the salon sells to without a card: delivered with every database, never edited or
// deleted, and never given a cumulative discount.
inline constexpr qint64 anonymousClient = 1;
} // namespace ClientTable

namespace JournalTable {
inline const QString name = QStringLiteral("Журнал");
inline const QString date = QStringLiteral("Дата");
inline const QString time = QStringLiteral("Время");
} // namespace JournalTable

// The dealer's contacts, shown by the About screen and the lamp warning: one row "Дилер".
namespace ContactsTable {
inline const QString name = QStringLiteral("Контактные данные");
inline const QString who = QStringLiteral("Кто");
inline const QString phone = QStringLiteral("Телефон");
inline const QString address = QStringLiteral("Адрес");
inline const QString dealer = QStringLiteral("Дилер");
} // namespace ContactsTable

// A log of actions every database carries; the program keeps it as it found it.
namespace ActionHistoryTable {
inline const QString name = QStringLiteral("История действий");
inline const QString time = QStringLiteral("Время");
inline const QString action = QStringLiteral("Действие");
} // namespace ActionHistoryTable

// The goods catalogue and its groups, whose lists the Warehouse and the Sale screen share. The
// Sale screen's catalogue of pass types has the goods' fields too.
namespace GoodsTable {
inline const QString name = QStringLiteral("Список товаров");
inline const QString code = QStringLiteral("Код");
inline const QString group = QStringLiteral("Название_группы");
inline const QString itemName = QStringLiteral("Наименование");
inline const QString price = QStringLiteral("Цена");
inline const QString inStock = QStringLiteral("В_наличии");
inline const QString sold = QStringLiteral("Продано");
inline const QString takesDiscount = QStringLiteral("Со_скидкой"); // "Да" or "Нет"
inline const QString barcode = QStringLiteral("ШтрихКод");
inline const QString byPiece = QStringLiteral("ШтучныйТовар");
inline const QString added = QStringLiteral("Добавлен");
} // namespace GoodsTable

namespace GoodsGroupTable {
inline const QString name = QStringLiteral("Список групп товаров");
inline const QString& group = GoodsTable::group;
// The Sale screen's group of pass types: pass sales depend on it, so it is never deleted.
inline const QString passGroup = QStringLiteral("Абонементы");
} // namespace GoodsGroupTable

} // namespace helvant
