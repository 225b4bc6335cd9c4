#pragma once

#include "core/Date.h"
#include "core/SharedTables.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace helvant {

class Database;

// Working time of each bed and its lamps, the worn-lamp check and lamp replacement.
namespace LampHours {

// The beds' record of lamp and bed work, one row per bed, and its fields.
inline const QString kTable = QStringLiteral("Настойки соляриев");
inline const QString kNumber = QStringLiteral("№");
inline const QString kName = QStringLiteral("Название");
inline const QString kType = QStringLiteral("Тип солярия");
inline const QString kLamps = QStringLiteral("Лампы");
inline const QString kResource = QStringLiteral("Ресурс ламп");
inline const QString kLampMinutes = QStringLiteral("Время работы ламп мин");
inline const QString kLampHours = QStringLiteral("Время работы ламп");
inline const QString kLeft = QStringLiteral("Осталось");
inline const QString kReplaced = QStringLiteral("Дата замены ламп");
inline const QString kPredicted = QStringLiteral("Предполагаемая дата замены");
inline const QString kBedMinutes = QStringLiteral("Время работы солярия мин");
inline const QString kBedHours = QStringLiteral("Время работы солярия");

inline const QString kReplaceQuestion =
    QStringLiteral("Заменить лампы в солярии? Время работы ламп будет сброшено!");

struct CheckResult {
    std::array<bool, kMaxBeds + 1> warning{}; // by bed number 1..kMaxBeds
    // One line per record that could not be checked: its bed and what was wrong.
    QStringList problems;
    bool anyWarning() const;
};

// Adds a sold session's minutes to the bed's lamp and bed counters and their hours.
void countSale(Database& db, int bed, int minutes);

// Checks the lamps of beds 1..lastBed: marks lamps that used 80 % of their resource, stores the
// hours left and the predicted replacement day. A record that cannot be read is skipped and
// named in problems; the others are still checked.
CheckResult check(Database& db, const Date& today, int lastBed = kMaxBeds);

// "У ламп в солярии №1, №3 заканчивается время работы, их необходимо заменить!"
QString warningText(const CheckResult& result);

// The predicted day when the resource is used up: the replacement day plus the elapsed days
// scaled by the share of the resource used so far.
Date predictedReplacement(const std::optional<Date>& replaced, const Date& today, std::int64_t hoursWorked,
                          std::int64_t resource);
// Day.month.year without leading zeros ("5.3.2015").
QString shortDateText(const Date& d);

// The resource field takes 1..10 000 hours, digits only.
std::optional<int> checkResource(const QString& text);
// New lamps: the given resource, counters zero, replaced today, no prediction yet.
void replaceLamps(Database& db, int bed, int resource, const Date& today);
// A changed resource for the lamps in place: the hours left follow it.
void changeResource(Database& db, int bed, int resource);

} // namespace LampHours

} // namespace helvant
