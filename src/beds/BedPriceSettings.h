#pragma once

#include "core/Decimal.h"

#include <QString>

#include <optional>

namespace helvant {

class Database;

// A bed's minute price and its daily discount window as the settings set them in its row of
// `Солярии`. A check that fails leaves the action button disabled; nothing is reported.
namespace BedPriceSettings {

// The table of the beds' prices and its fields.
inline const QString kTable = QStringLiteral("Солярии");
inline const QString kNumber = QStringLiteral("№");
inline const QString kMinutePrice = QStringLiteral("Цена минуты");
inline const QString kWindowFlag = QStringLiteral("Скидка");
inline const QString kWindowStart = QStringLiteral("СкидкаС");
inline const QString kWindowEnd = QStringLiteral("СкидкаДо");
inline const QString kWindowPrice = QStringLiteral("СкидкаЦена");

// The hour and minute fields of a bed's daily discount window.
struct WindowTimes {
    int startHour = 6;
    int startMinute = 0;
    int endHour = 6;
    int endMinute = 1;
    bool operator==(const WindowTimes&) const = default;
};

// What "Применить" writes into the bed's row of `Солярии`.
struct WindowRecord {
    QString windowPrice; // `СкидкаЦена`, in the stored number form
    QString windowStart; // `СкидкаС`
    QString windowEnd;   // `СкидкаДо`
    QString windowFlag;  // `Скидка`, "Да" or "Нет"
};

inline constexpr int minHour = 6;
inline constexpr int maxHour = 23;
inline constexpr int minMinute = 0;
inline constexpr int maxMinute = 60;

// A price of one minute ("Изменить цену") or a window price ("Применить") within
// NumberRules::minutePrice(), typed with a comma or a dot and without a sign. Gives the value read, nothing
// when the text is not acceptable; what is stored is the value's text (formatAmount), never the text as
// typed.
std::optional<Decimal> checkPrice(const QString& typed);

// The arrows of the window fields: hours stay within 6..23, minutes within 0..60.
int stepHour(int hour, int steps);
int stepMinute(int minute, int steps);

// Keeps the end after the start: an earlier end hour is raised to the start hour, and with equal
// hours an end minute not after the start minute becomes the start minute + 1.
WindowTimes normalizeWindow(WindowTimes times);

// A minute of one digit gets a leading "0".
QString minuteText(int minute);
// "9:05", the stored form of `СкидкаС` and `СкидкаДо`.
QString windowTimeText(int hour, int minute);
// The window fields of a stored "9:05"; nothing when the text is not an hour and a minute.
std::optional<std::pair<int, int>> readWindowTime(const QString& stored);

// The record written by "Применить"; nothing when the window price is not acceptable.
std::optional<WindowRecord> windowRecord(const WindowTimes& times, const QString& typedPrice,
                                         bool discountOffered);

// Store the price of one minute, or the window, in the row of the bed; false, and nothing
// written, when the table has no row for it.
bool storeMinutePrice(Database& db, int bed, const Decimal& price);
bool storeWindow(Database& db, int bed, const WindowRecord& record);

} // namespace BedPriceSettings

} // namespace helvant
