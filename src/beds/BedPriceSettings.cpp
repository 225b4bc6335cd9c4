/*
 * Checks, clamps and formats a bed's minute price and discount window, and writes them into the
 * bed's row of Солярии. windowRecord chains checkPrice, normalizeWindow and windowTimeText, so a
 * record exists only for an acceptable price and a window whose end comes after its start.
 * storeMinutePrice and storeWindow both go through editBed, which writes nothing when the bed has
 * no row.
 */
#include "beds/BedPriceSettings.h"

#include "core/NumberRule.h"
#include "core/Table.h"
#include "core/ValueText.h"

#include <QStringList>

#include <algorithm>

namespace helvant::BedPriceSettings {

namespace {

// Edits the bed's row with write and posts it; false when there is no such row.
template <typename F> bool editBed(Database& db, int bed, F write) {
    Table beds(db, kTable);
    // locate positions the table on the bed's row; edit and post then enclose every field the
    // lambda writes.
    if (!beds.locate(kNumber, QString::number(bed)))
        return false;
    beds.edit();
    write(beds);
    beds.post();
    return true;
}

} // namespace

std::optional<Decimal> checkPrice(const QString& typed) {
    return NumberRules::minutePrice().accept(typed);
}

int stepHour(int hour, int steps) {
    // Example: hour 22 stepped +3 gives 23, hour 7 stepped -5 gives 6.
    return std::clamp(hour + steps, minHour, maxHour);
}

int stepMinute(int minute, int steps) {
    // The range ends at 60, so a minute field can show 60.
    return std::clamp(minute + steps, minMinute, maxMinute);
}

WindowTimes normalizeWindow(WindowTimes times) {
    // Example: 10:30 to 9:15 has its end hour raised to 10; then 15 is not after 30, so the end
    // minute becomes 31, giving 10:30 to 10:31.
    if (times.endHour < times.startHour)
        times.endHour = times.startHour;
    if (times.endHour == times.startHour && times.endMinute <= times.startMinute)
        times.endMinute = times.startMinute + 1;
    return times;
}

QString minuteText(int minute) {
    return QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
}

QString windowTimeText(int hour, int minute) {
    return QString::number(hour) + QLatin1Char(':') + minuteText(minute);
}

std::optional<std::pair<int, int>> readWindowTime(const QString& stored) {
    // Exactly one colon is required; "9:5" is read as well as "9:05".
    const QStringList parts = stored.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts[0].toInt(&hourOk);
    const int minute = parts[1].toInt(&minuteOk);
    if (!hourOk || !minuteOk)
        return std::nullopt;
    return std::pair{hour, minute};
}

std::optional<WindowRecord> windowRecord(const WindowTimes& times, const QString& typedPrice,
                                         bool discountOffered) {
    // The price is checked before the times. The stored text comes from formatAmount of the parsed
    // value, never from the typed text.
    const auto price = checkPrice(typedPrice);
    if (!price)
        return std::nullopt;
    const WindowTimes t = normalizeWindow(times);
    return WindowRecord{formatAmount(*price), windowTimeText(t.startHour, t.startMinute),
                        windowTimeText(t.endHour, t.endMinute), ValueText::flagText(discountOffered)};
}

bool storeMinutePrice(Database& db, int bed, const Decimal& price) {
    return editBed(db, bed, [&](Table& beds) { beds.setField(kMinutePrice, formatAmount(price)); });
}

bool storeWindow(Database& db, int bed, const WindowRecord& record) {
    return editBed(db, bed, [&](Table& beds) {
        beds.setField(kWindowPrice, record.windowPrice);
        beds.setField(kWindowStart, record.windowStart);
        beds.setField(kWindowEnd, record.windowEnd);
        beds.setField(kWindowFlag, record.windowFlag);
    });
}

} // namespace helvant::BedPriceSettings
