#pragma once

#include <QString>

namespace helvant {

class Clock;
class Database;

// The goods movement log and the stock it records.
namespace GoodsMovements {

// Kinds of movement, stored as `Действие`.
inline const QString sale = QStringLiteral("Продажа");
inline const QString bringIn = QStringLiteral("Внести");
inline const QString writeOff = QStringLiteral("Списать");
inline const QString recount = QStringLiteral("Изменить количество");

struct Movement {
    QString action; // one of the kinds above
    QString code;
    QString name;
    QString quantity; // as typed or sold
    QString admin;    // who made it
};

// Appends one movement stamped with the clock's date and time. Throws DataError when the
// database refuses the row.
void append(Database& db, const Clock& clock, const Movement& movement);

// A sale of `quantity` of the article `code`: its stock goes down and its sold count up.
// An article no longer in the catalogue changes nothing (false). Throws NumberFormatError when
// the quantity or a stored count does not read as a number, DataError on a refused write.
bool takeSold(Database& db, const QString& code, const QString& quantity);

} // namespace GoodsMovements

} // namespace helvant
