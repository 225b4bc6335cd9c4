#pragma once

#include "core/SharedTables.h"

#include <QString>

namespace helvant {

// Names of the tables the passes own and of their fields.
namespace PassTables {

// One row per pass type.
inline const QString types = QStringLiteral("Типы абонементов");
inline const QString typeNumber = QStringLiteral("№_Типа");
inline const QString typeName = QStringLiteral("Название абонемента");
inline const QString typeMinutes = QStringLiteral("КоличествоМинут");
inline const QString typePrice = QStringLiteral("Цена");
inline const QString typeBeds = QStringLiteral("Солярий");
inline const QString typeMonths = QStringLiteral("ВремяДействия");
inline const QString typeIssued = QStringLiteral("Выдано, шт");
inline const QString typeInUse = QStringLiteral("Используется");
inline const QString typeDiscount = QStringLiteral("refield1"); // shown as "Со скидкой"

// One row per sold pass; the staged pass of a sale (`ПродажаАб`) has the same fields and `Код`.
inline const QString passes = QStringLiteral("Абонементы");
inline const QString stagedPass = QStringLiteral("ПродажаАб");
inline const QString passNumber = QStringLiteral("№Абонемента");
inline const QString passClient = QStringLiteral("Клиент");
inline const QString passType = QStringLiteral("№Типа");
inline const QString passName = QStringLiteral("Название абонемента");
inline const QString passMinutes = QStringLiteral("КоличествоМинут");
inline const QString passLeft = QStringLiteral("Остаток");
inline const QString passBeds = QStringLiteral("Солярий");
inline const QString passIssued = QStringLiteral("Дата выдачи");
inline const QString passLastDay = QStringLiteral("ДействуетДо");
inline const QString stagedCode = QStringLiteral("Код");

// The Sale screen's catalogue of the pass types in use, rebuilt from the types: the goods' fields
// (core names them) and the pass fields of a type.
inline const QString catalogue = QStringLiteral("Копия Список товаров");

// The client's current pass, in `Клиенты`.
inline const QString& clientPass = ClientTable::pass;

// Longest validity of a type in months; an unlimited type is stored with it.
inline constexpr int maxMonths = 60;

} // namespace PassTables

} // namespace helvant
