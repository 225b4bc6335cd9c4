/*
 * Turns the exact figures of OverviewFigures into the overview's Russian texts. Small formatters
 * handle money, per cents, changes, dates and weekdays, and each section builder returns the lines
 * of one section by reading the figures and calling them. Rounding happens only in
 * roundedToKopecks and percent, so the figures keep their exact Decimals.
 */
#include "reports/OverviewText.h"

namespace helvant::OverviewText {

namespace {

// Rounds half away from zero: a negative amount is rounded as its positive and then negated, so
// −12.345 gives −12.35, where flooring alone would give −12.34.
Decimal roundedToKopecks(const Decimal& amount) {
    const Decimal half = Decimal(1) / Decimal(2);
    if (amount < Decimal())
        return -roundedToKopecks(-amount);
    return (amount * Decimal(100) + half).floor() / Decimal(100);
}

QString minutesText(std::int64_t minutes) {
    return QStringLiteral("%1 мин").arg(minutes);
}

} // namespace

// Finds the decimals by the comma toText writes, pads them to two and groups the whole part by
// threes: 1234567.5 gives "1234567,5", then "1234567,50", then "1 234 567,50".
QString money(const Decimal& amount) {
    QString text = roundedToKopecks(amount).toText();
    qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0) {
        comma = text.size();
        text += QStringLiteral(",00");
    }
    // A single decimal is filled out to two: "5,5" becomes "5,50".
    text = text.leftJustified(comma + 3, QLatin1Char('0'));
    // Thousands apart by a blank, as the salon writes sums by hand.
    const qsizetype digitsStart = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Blanks go in leftwards from the comma, and each insertion lies left of the earlier ones, so
    // the positions still to come stay valid. Stopping above digitsStart keeps a blank from
    // following the minus: "-123,00" is unchanged, while "-1234,00" becomes "-1 234,00".
    for (qsizetype at = comma - 3; at > digitsStart; at -= 3)
        text.insert(at, QLatin1Char(' '));
    return text;
}

QString percent(const Decimal& value) {
    // Rounds to tenths half away from zero, as money does: 58.64 gives 586 tenths and "58,6", and
    // −4 gives "-4", which the next step turns into "-4,0".
    const Decimal tenths = value < Decimal() ? -((-value) * Decimal(10) + Decimal(1) / Decimal(2)).floor()
                                             : (value * Decimal(10) + Decimal(1) / Decimal(2)).floor();
    QString text = (tenths / Decimal(10)).toText();
    if (!text.contains(QLatin1Char(',')))
        text += QStringLiteral(",0");
    return text;
}

QString change(const Decimal& current, const Decimal& previous) {
    const auto p = OverviewFigures::changePercent(current, previous);
    // Without a previous value to compare against, no percentage is shown.
    if (!p)
        return QStringLiteral("нет данных за прошлый период");
    const QString text = percent(*p);
    // The hyphen from percent becomes a typographic minus. Every other value gets a plus, zero
    // included: "+0,0 %".
    if (text.startsWith(QLatin1Char('-')))
        return QStringLiteral("−") + text.mid(1) + QStringLiteral(" %");
    return QStringLiteral("+") + text + QStringLiteral(" %");
}

QString periodText(const Date& first, const Date& last) {
    return QStringLiteral("%1 – %2").arg(first.text(), last.text());
}

QString weekdayName(int weekday) {
    static const QStringList names{QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"),
                                   QStringLiteral("Чт"), QStringLiteral("Пт"), QStringLiteral("Сб"),
                                   QStringLiteral("Вс")};
    return names.value(weekday);
}

QString bucketLabel(const OverviewFigures& f, std::size_t bucket) {
    // The label is cut from Date::text(). By month it takes the three characters from index 3 and
    // the last two; by day it takes the first five. at() throws for a bucket past the end.
    const Date d = f.revenue.at(bucket).first;
    // "12.26" by month, "05.12" by day: short enough for a year's bars side by side.
    return f.monthly ? d.text().mid(3, 3) + d.text().right(2) : d.text().left(5);
}

QStringList revenueLines(const OverviewFigures& f) {
    const auto& p = f.period;
    return {
        QStringLiteral("Период %1, выручка %2: минуты %3, абонементы %4, товары %5.")
            .arg(periodText(p.first(), p.last()), money(f.total.total()), money(f.total.minutes),
                 money(f.total.passes), money(f.total.goods)),
        QStringLiteral("Прошлый период %1: %2; изменение %3.")
            .arg(periodText(p.previousFirst(), p.previousLast()), money(f.previousTotal.total()),
                 change(f.total.total(), f.previousTotal.total())),
    };
}

QStringList bedLines(const OverviewFigures& f) {
    QStringList lines{QStringLiteral("Открыто %1 мин в день. Продано минут, доля рабочего времени, деньги "
                                     "(прошлый период, изменение):")
                          .arg(f.openingMinutesPerDay)};
    for (const auto& b : f.beds)
        lines << QStringLiteral("№%1: %2, %3 %, %4 (%5, %6)")
                     .arg(b.bed)
                     .arg(minutesText(b.minutes), percent(b.sharePercent), money(b.money),
                          money(b.previousMoney), change(b.money, b.previousMoney));
    return lines;
}

QStringList busyLines(const OverviewFigures& f) {
    // Scans weekday by weekday and hour by hour. The strict > keeps the first cell of a tie, so
    // the earliest day and hour win. With no sessions best stays 0 and only the count line is
    // returned.
    int best = 0;
    std::size_t bestDay = 0, bestHour = 0;
    for (std::size_t d = 0; d < f.busy.size(); ++d)
        for (std::size_t h = 0; h < f.busy[d].size(); ++h)
            if (f.busy[d][h] > best) {
                best = f.busy[d][h];
                bestDay = d;
                bestHour = h;
            }
    QStringList lines{QStringLiteral("Сеансов за период: %1.").arg(f.sessions)};
    if (best > 0)
        lines << QStringLiteral("Больше всего: %1 с %2:00 до %3:00 (сеансов: %4).")
                     .arg(weekdayName(static_cast<int>(bestDay)))
                     .arg(bestHour)
                     .arg(bestHour + 1)
                     .arg(best);
    return lines;
}

QString lampForecast(const OverviewFigures::Lamp& lamp) {
    // The order decides which text wins. A counter problem outranks everything, then an exhausted
    // resource, then a forecast day, then a limit beyond kForecastYears. If none applies, the bed
    // did not work in the last kRateDays days.
    if (!lamp.problem.isEmpty())
        return lamp.problem;
    if (lamp.pastLimit)
        return QStringLiteral("ресурс исчерпан");
    if (lamp.limitDay)
        return QStringLiteral("замена около %1").arg(lamp.limitDay->text());
    if (lamp.beyondForecast)
        return QStringLiteral("замена не раньше чем через %1 лет").arg(OverviewFigures::kForecastYears);
    return QStringLiteral("нет работы за %1 дней").arg(OverviewFigures::kRateDays);
}

QStringList lampLines(const OverviewFigures& f) {
    QStringList lines;
    // Worked minutes are cut down to whole hours: 119 minutes read as 1 h.
    for (const auto& l : f.lamps)
        lines << QStringLiteral("№%1: %2 из %3 ч, %4")
                     .arg(l.bed)
                     .arg(l.minutesWorked / 60)
                     .arg(l.resourceHours)
                     .arg(lampForecast(l));
    return lines;
}

QStringList prepaidLines(const OverviewFigures& f) {
    QStringList lines{
        QStringLiteral("Действующих абонементов: %1, на них %2 на сумму %3.")
            .arg(f.activePasses)
            .arg(minutesText(f.prepaidMinutes), money(f.prepaidValue)),
    };
    if (f.unpricedPasses > 0)
        lines << QStringLiteral("Без цены (тип абонемента не найден): %1.").arg(f.unpricedPasses);
    lines << QStringLiteral("Сгорят в ближайшие %1 дней: %2.")
                 .arg(OverviewFigures::kRateDays)
                 .arg(minutesText(f.expiringMinutes));
    for (const auto& p : f.expiring)
        lines << QStringLiteral("%1  №%2  %3  %4")
                     .arg(p.lastDay.text(), p.number, p.client, minutesText(p.minutesLeft));
    return lines;
}

QStringList goodsLines(const OverviewFigures& f) {
    QStringList lines;
    // Each heading is added only when its list has entries, so empty lists give an empty section.
    if (!f.topGoods.empty())
        lines << QStringLiteral("Больше всего денег принесли (прошлый период):");
    for (const auto& g : f.topGoods)
        lines << QStringLiteral("%1: %2 (%3)").arg(g.name, money(g.money), money(g.previousMoney));
    if (!f.lowStock.empty())
        lines << QStringLiteral("Осталось меньше, чем продаётся за неделю:");
    // weekSales goes through percent only for its one-decimal rounding; the stock is shown as its
    // exact text.
    for (const auto& g : f.lowStock)
        lines << QStringLiteral("%1: в наличии %2, за неделю продаётся %3")
                     .arg(g.name, g.stock.toText(), percent(g.weekSales));
    return lines;
}

} // namespace helvant::OverviewText
