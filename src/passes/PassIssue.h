#pragma once

#include "passes/PassOffer.h"

#include <QString>

#include <cstdint>

namespace helvant {

class Clock;
class Database;
class Date;

// Selling a new pass: its validity, its number and the pass staged for the sale (`ПродажаАб`),
// which posting the sale turns into a pass of the client.
namespace PassIssue {

inline const QString addText = QStringLiteral("Добавить");
inline const QString numberTakenText = QStringLiteral("№ Абонемента уже используется");

// The validity as the dialog shows it: "1 месяц", "3 месяца", "60 месяцев"; a stored value that
// is not a whole number is shown as it stands.
QString monthsText(const QString& months);

// The last day of a pass sold on `today` for `months` calendar months, as dd.MM.yyyy. The day
// is kept, cut to the target month's length; the last day of a month gives the last day of the
// target month.
QString passValidUntil(const Date& today, int months);

enum class NumberCheck {
    Empty,
    Taken, // a pass has exactly this number
    Free,
};
// Only an exact match counts: a prefix of an existing number is free.
NumberCheck checkPassNumber(Database& db, const QString& number);

// Whether the Sale screen may offer a pass: the client is a registered one (not client 1), has no
// pass minutes left and the basket holds no pass yet.
bool mayOfferPass(const QString& clientLabel, std::int64_t passMinutes, bool basketHoldsPass);

// Stages the offered pass under `number` for the sale: valid from now for the type's months,
// with all its minutes left. Throws DataError when the number is empty or taken, or the
// type's months do not read as a whole number.
void issuePass(Database& db, const PassOffer& offer, const QString& number);

} // namespace PassIssue

} // namespace helvant
