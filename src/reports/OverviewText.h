#pragma once

#include "reports/OverviewFigures.h"

#include <QString>
#include <QStringList>

namespace helvant {

// The texts the overview shows beside its charts, the same on the screen and in the PDF. Money
// is rounded to kopecks here, and only here: the figures stay exact.
namespace OverviewText {

inline const QString noData = QStringLiteral("Нет данных за период");
inline const QString title = QStringLiteral("Обзор");

// Section titles, in the order the overview shows them.
inline const QString revenueTitle = QStringLiteral("Выручка");
inline const QString bedsTitle = QStringLiteral("Загрузка соляриев");
inline const QString busyTitle = QStringLiteral("Загруженность по дням недели и часам");
inline const QString lampsTitle = QStringLiteral("Лампы");
inline const QString prepaidTitle = QStringLiteral("Предоплаченные минуты");
inline const QString goodsTitle = QStringLiteral("Товары");

// "1234,5" → "1234,50": rounded half away from zero to kopecks, two decimals always.
QString money(const Decimal& amount);
// One decimal, rounded: "0,7".
QString percent(const Decimal& value);
// "+58,6 %", "−4,0 %"; "нет данных за прошлый период" when the period before had no money.
QString change(const Decimal& current, const Decimal& previous);
// "01.12.2026 – 10.12.2026"
QString periodText(const Date& first, const Date& last);
// "Пн" … "Вс", weekday 0 = Monday.
QString weekdayName(int weekday);
// A revenue bar's label: "05.12" by day, "12.2026" by month.
QString bucketLabel(const OverviewFigures& f, std::size_t bucket);

QStringList revenueLines(const OverviewFigures& f);
QStringList bedLines(const OverviewFigures& f);
QStringList busyLines(const OverviewFigures& f);
// "замена около 14.02.2027", "ресурс исчерпан", "нет работы за 30 дней".
QString lampForecast(const OverviewFigures::Lamp& lamp);
QStringList lampLines(const OverviewFigures& f);
QStringList prepaidLines(const OverviewFigures& f);
QStringList goodsLines(const OverviewFigures& f);

} // namespace OverviewText

} // namespace helvant
