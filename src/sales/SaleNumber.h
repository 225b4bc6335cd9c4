#pragma once

#include "core/Date.h"

#include <QString>
#include <QStringList>

namespace helvant {

class Database;
class SqlDialect;

// Sale numbers restart at 1 every day. Each day's last number drawn is kept in a counter row, so
// stations selling at once on one database never draw the same number; a day without a counter
// row (sold before the counters were kept, or copied from elsewhere) goes on from its highest
// stored number.
namespace SaleCounterTable {
inline const QString name = QStringLiteral("СчетчикиПродаж");
inline const QString date = QStringLiteral("Дата");
inline const QString last = QStringLiteral("Последний");
} // namespace SaleCounterTable

// Told after posting when the sale was stored under another number than the Sale screen's caption
// showed: %1 the number stored, %2 the one shown, which another station's sale took meanwhile.
inline const QString storedUnderAnotherNumberText =
    QStringLiteral("Продажа сохранена под №%1: №%2 получила продажа на другом рабочем месте.");

// The number the next sale of the day will most likely get, for the Sale screen's caption: a
// sale another station posts first takes it.
int nextSaleNumber(Database& db, const Date& today);
// Draws the day's next number for the sale being posted; call it inside the posting's
// transaction, whose rollback gives the number back.
int drawSaleNumber(Database& db, const Date& today);

// The statements that give each day already sold its counter row, at its highest number.
QStringList seedSaleCounters(const SqlDialect& dialect);

} // namespace helvant
