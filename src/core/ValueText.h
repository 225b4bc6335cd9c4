#pragma once

#include "core/Date.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace helvant {

// The text forms in which every value is stored and shown. Parsing and formatting of these
// forms happens here and nowhere else.
namespace ValueText {

inline const QString yes = QStringLiteral("Да");
inline const QString no = QStringLiteral("Нет");

// 05.03.2026
QString dateText(const Date& d);
QString dateText(const QDate& d);
// " 9:05:03": a blank, the hour without a leading zero, minutes and seconds with two digits.
// Midnight is " 0:00:00", never an empty text.
QString timeText(const QTime& t);
// "05.03.2026 9:05:03"
QString dateTimeText(const QDateTime& dt);

QString flagText(bool value);
// True exactly for "Да".
bool isYes(const QString& text);

QString wholeText(std::int64_t value);
// A whole number: optional sign and digits, blanks around ignored. Anything else is refused.
std::optional<std::int64_t> tryParseWhole(const QString& text);
// A whole number as an administrator types it into a field: blanks around, digits, no sign.
std::optional<std::int64_t> tryParseTypedWhole(const QString& text);
// As tryParseWhole, but throws NumberFormatError quoting the text.
std::int64_t parseWhole(const QString& text);

// "12. Иванова А. П.": number, surname and the initials of the first name and patronymic.
// An empty name part gives an empty initial.
QString clientLabel(std::int64_t number, const QString& surname, const QString& firstName,
                    const QString& patronymic);
// The client number in front of the first "." of a label; nothing when there is none.
std::optional<std::int64_t> clientNumberOfLabel(const QString& label);

} // namespace ValueText

} // namespace helvant
