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

// The goods catalogue and its groups, whose lists the Warehouse and the Sale screen share. The
// shop names their fields.
namespace GoodsTable {
inline const QString name = QStringLiteral("Список товаров");
} // namespace GoodsTable

namespace GoodsGroupTable {
inline const QString name = QStringLiteral("Список групп товаров");
} // namespace GoodsGroupTable

} // namespace helvant
