/*
 * Builds the overview's sections, each with its text lines, an empty flag and functions that make
 * its charts with Qt Charts. Covered are revenue per period bucket against the previous period,
 * the beds' time share and money, lamp hours against their resource, minutes about to expire, and
 * the top goods. The weekday × hour grid is painted by hand. gridGeometry lays it out, and both
 * paintBusyHours and busyCellAt use it, so a hovered point maps to the cell drawn there. The chart
 * functions capture the figures by reference, so the OverviewFigures passed to overviewSections
 * must outlive every call of them.
 */
#include "reports/ui/OverviewCharts.h"

#include "reports/OverviewText.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace helvant {

namespace {

// Charts take doubles: only the bars' lengths go through them, never a total shown as text.
double toDouble(const Decimal& d) {
    return d.toText().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

const QColor kPrevious(110, 110, 110);
const QColor kPastLimit(200, 30, 30);

QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QValueAxis* valueAxis(double max, const QString& format = QStringLiteral("%.0f")) {
    auto* axis = new QValueAxis;
    // The range runs to 10% above the largest value, and to at least 1, so an all-zero chart still
    // has a span. A max of 500 gives 0..550 before applyNiceNumbers rounds the bounds and ticks.
    axis->setRange(0, std::max(max * 1.1, 1.0));
    axis->setLabelFormat(format);
    axis->applyNiceNumbers();
    return axis;
}

// Category labels are short (bed numbers, dates, goods names cut to fit) and shown whole.
// Puts the axes on the chart, x along the bottom and y on the left, and ties the series to them.
void attachAxes(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    // The axes go on the chart before attachAxis, and callers add the series to the chart before
    // calling this.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

QBarCategoryAxis* categoryAxis(const QStringList& labels) {
    auto* axis = new QBarCategoryAxis;
    axis->append(labels);
    axis->setTruncateLabels(false);
    return axis;
}

// The period before drawn beside the bars: a dashed outline without fill.
QBarSet* previousSet(const QString& label) {
    auto* set = new QBarSet(label);
    set->setBrush(Qt::NoBrush);
    QPen pen(kPrevious);
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(1.5);
    set->setPen(pen);
    return set;
}

QChart* revenueChart(const OverviewFigures& f) {
    QChart* chart =
        newChart(f.monthly ? QStringLiteral("Выручка по месяцам") : QStringLiteral("Выручка по дням"));
    auto* minutes = new QBarSet(QStringLiteral("Минуты"));
    auto* passes = new QBarSet(QStringLiteral("Абонементы"));
    auto* goods = new QBarSet(QStringLiteral("Товары"));
    auto* previous = new QLineSeries;
    previous->setName(QStringLiteral("Прошлый период"));
    QPen pen(kPrevious);
    pen.setStyle(Qt::DashLine);
    pen.setWidthF(2);
    previous->setPen(pen);
    QStringList labels;
    double max = 0;
    for (std::size_t i = 0; i < f.revenue.size(); ++i) {
        const auto& b = f.revenue[i];
        *minutes << toDouble(b.money.minutes);
        *passes << toDouble(b.money.passes);
        *goods << toDouble(b.money.goods);
        // The line's x is the bucket index, so each point sits over the i-th category of the bar
        // axis.
        previous->append(static_cast<double>(i), toDouble(b.previous));
        labels << OverviewText::bucketLabel(f, i);
        // The axis must fit the stacked total as well as the previous period's value, whichever is
        // larger.
        max = std::max({max, toDouble(b.money.total()), toDouble(b.previous)});
    }
    auto* series = new QStackedBarSeries;
    series->append(minutes);
    series->append(passes);
    series->append(goods);
    chart->addSeries(series);
    chart->addSeries(previous);
    QBarCategoryAxis* x = categoryAxis(labels);
    // More than 12 buckets (a month by days, say) turns the labels vertical so they do not
    // overlap.
    x->setLabelsAngle(labels.size() > 12 ? -90 : 0);
    auto* y = valueAxis(max);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Both the stacked bars and the line share the same two axes.
    for (QAbstractSeries* s :
         {static_cast<QAbstractSeries*>(series), static_cast<QAbstractSeries*>(previous)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    return chart;
}

QStringList bedLabels(const OverviewFigures& f) {
    QStringList labels;
    for (const auto& b : f.beds)
        labels << QStringLiteral("№%1").arg(b.bed);
    return labels;
}

QChart* bedShareChart(const OverviewFigures& f) {
    QChart* chart = newChart(QStringLiteral("Доля рабочего времени, %"));
    auto* share = new QBarSet(QStringLiteral("Занято, %"));
    double max = 0;
    for (const auto& b : f.beds) {
        *share << toDouble(b.sharePercent);
        max = std::max(max, toDouble(b.sharePercent));
    }
    auto* series = new QBarSeries;
    series->append(share);
    // Value labels on the bars are shown only for up to 10 beds, where they have room.
    series->setLabelsVisible(f.beds.size() <= 10);
    series->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(series);
    QBarCategoryAxis* x = categoryAxis(bedLabels(f));
    // Small shares keep a decimal, so the axis does not read 0, 0, 1, 1.
    auto* y = valueAxis(std::min(max, 100.0), max < 5 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    attachAxes(chart, series, x, y);
    // One bar set needs no legend.
    chart->legend()->hide();
    return chart;
}

QChart* bedMoneyChart(const OverviewFigures& f) {
    QChart* chart = newChart(QStringLiteral("Деньги по соляриям"));
    auto* money = new QBarSet(QStringLiteral("Период"));
    QBarSet* previous = previousSet(QStringLiteral("Прошлый период"));
    double max = 0;
    for (const auto& b : f.beds) {
        *money << toDouble(b.money);
        *previous << toDouble(b.previousMoney);
        max = std::max({max, toDouble(b.money), toDouble(b.previousMoney)});
    }
    auto* series = new QBarSeries;
    series->append(money);
    series->append(previous);
    chart->addSeries(series);
    QBarCategoryAxis* x = categoryAxis(bedLabels(f));
    auto* y = valueAxis(max);
    attachAxes(chart, series, x, y);
    return chart;
}

QChart* lampChart(const OverviewFigures& f) {
    QChart* chart = newChart(QStringLiteral("Часы работы ламп и их ресурс"));
    auto* worked = new QBarSet(QStringLiteral("Отработано, ч"));
    auto* past = new QBarSet(QStringLiteral("Ресурс исчерпан, ч"));
    past->setColor(kPastLimit);
    auto* left = new QBarSet(QStringLiteral("Осталось, ч"));
    left->setColor(QColor(210, 210, 210));
    QStringList labels;
    double max = 0;
    for (const auto& l : f.lamps) {
        // A lamp flagged past its limit has all its hours in the red set and none in the worked
        // set, so each bar shows in one colour. The remainder is clamped at 0: a 500-hour lamp
        // with an 800-hour resource shows 500 worked and 300 left, and a lamp at 900 hours shows 0
        // left.
        const double hours = static_cast<double>(l.minutesWorked) / 60.0;
        *worked << (l.pastLimit ? 0.0 : hours);
        *past << (l.pastLimit ? hours : 0.0);
        *left << std::max(0.0, static_cast<double>(l.resourceHours) - hours);
        labels << QStringLiteral("№%1").arg(l.bed);
        // The resource is included in the maximum, so the axis covers the full bar even for lamps
        // with few hours.
        max = std::max({max, hours, static_cast<double>(l.resourceHours)});
    }
    auto* series = new QHorizontalStackedBarSeries;
    series->append(worked);
    series->append(past);
    series->append(left);
    chart->addSeries(series);
    // In horizontal bars the categories run up the vertical axis and the values along the bottom.
    QBarCategoryAxis* y = categoryAxis(labels);
    auto* x = valueAxis(max);
    attachAxes(chart, series, x, y);
    return chart;
}

QChart* expiringChart(const OverviewFigures& f) {
    QChart* chart = newChart(
        QStringLiteral("Минуты, которые сгорят в ближайшие %1 дней").arg(OverviewFigures::kRateDays));
    auto* minutes = new QBarSet(QStringLiteral("Минуты"));
    QStringList labels;
    double max = 0;
    for (const auto& p : f.expiring) {
        // Entries whose labels (the first five characters of the day's text) match the previous
        // entry are summed into one bar. Only neighbours merge, so equal days must come one after
        // another in f.expiring.
        const QString label = p.lastDay.text().left(5);
        if (labels.isEmpty() || labels.back() != label) {
            labels << label;
            *minutes << 0.0;
        }
        const qsizetype i = minutes->count() - 1;
        // Adds this entry's minutes to the running bar, and the maximum follows each partial sum.
        minutes->replace(i, minutes->at(i) + static_cast<double>(p.minutesLeft));
        max = std::max(max, minutes->at(i));
    }
    auto* series = new QBarSeries;
    series->append(minutes);
    chart->addSeries(series);
    QBarCategoryAxis* x = categoryAxis(labels);
    x->setLabelsAngle(labels.size() > 12 ? -90 : 0);
    auto* y = valueAxis(max);
    attachAxes(chart, series, x, y);
    chart->legend()->hide();
    return chart;
}

QChart* goodsChart(const OverviewFigures& f) {
    QChart* chart =
        newChart(QStringLiteral("Товары, принёсшие больше всего денег (первые %1)").arg(f.topGoods.size()));
    auto* money = new QBarSet(QStringLiteral("Период"));
    QBarSet* previous = previousSet(QStringLiteral("Прошлый период"));
    QStringList labels;
    double max = 0;
    // The first goods at the top.
    for (auto it = f.topGoods.rbegin(); it != f.topGoods.rend(); ++it) {
        *money << toDouble(it->money);
        *previous << toDouble(it->previousMoney);
        // Names over 28 characters are cut to 27 plus an ellipsis, 28 in all.
        labels << (it->name.size() > 28 ? it->name.left(27) + QStringLiteral("…") : it->name);
        max = std::max({max, toDouble(it->money), toDouble(it->previousMoney)});
    }
    auto* series = new QHorizontalBarSeries;
    series->append(money);
    series->append(previous);
    chart->addSeries(series);
    QBarCategoryAxis* y = categoryAxis(labels);
    auto* x = valueAxis(max);
    attachAxes(chart, series, x, y);
    return chart;
}

// The hours the grid shows: the opening hours, widened to any hour a session was sold in.
std::pair<int, int> gridHours(const OverviewFigures& f) {
    // Default span 7..20. A session at 22 on any day widens it to 7..22, which is 16 columns.
    int first = 7, last = 20;
    for (const auto& day : f.busy)
        for (int h = 0; h < 24; ++h)
            if (day[static_cast<std::size_t>(h)] > 0) {
                first = std::min(first, h);
                last = std::max(last, h);
            }
    return {first, last};
}

struct GridGeometry {
    QRectF cells;
    double cellW = 0, cellH = 0;
    int firstHour = 0, hours = 0;
};

GridGeometry gridGeometry(const QRectF& area, const OverviewFigures& f) {
    const auto [first, last] = gridHours(f);
    GridGeometry g;
    g.firstHour = first;
    g.hours = last - first + 1;
    // The weekday names get at most 40 units or a tenth of the width, the hour labels at most 24
    // or 12% of the height, and the cells take the rest in 7 rows.
    const double left = std::min(40.0, area.width() * 0.1), top = std::min(24.0, area.height() * 0.12);
    g.cells = QRectF(area.left() + left, area.top() + top, area.width() - left, area.height() - top);
    g.cellW = g.cells.width() / g.hours;
    g.cellH = g.cells.height() / 7;
    return g;
}

} // namespace

void paintBusyHours(QPainter& painter, const QRectF& area, const OverviewFigures& f) {
    const GridGeometry g = gridGeometry(area, f);
    // Starting at 1 keeps the division below defined, so a week with no sessions paints every cell
    // white.
    int most = 1;
    for (const auto& day : f.busy)
        most = std::max(most, *std::max_element(day.begin(), day.end()));
    painter.save();
    QFont font = painter.font();
    // The font follows the cell size but is never smaller than 7 pixels.
    font.setPixelSize(std::max(7, static_cast<int>(std::min(g.cellH * 0.45, g.cellW * 0.4))));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (int h = 0; h < g.hours; ++h) {
        const QRectF label(g.cells.left() + h * g.cellW, area.top(), g.cellW, g.cells.top() - area.top());
        // Hour labels are drawn only when a two-digit number fits within a column.
        if (metrics.horizontalAdvance(QStringLiteral("00")) < g.cellW)
            painter.drawText(label, Qt::AlignCenter, QString::number(g.firstHour + h));
    }
    for (int d = 0; d < 7; ++d) {
        const QRectF label(area.left(), g.cells.top() + d * g.cellH, g.cells.left() - area.left() - 2,
                           g.cellH);
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, OverviewText::weekdayName(d));
        for (int h = 0; h < g.hours; ++h) {
            // busy is read as 7 days of 24 hours, with the column offset by the first shown hour.
            const int n = f.busy[static_cast<std::size_t>(d)][static_cast<std::size_t>(g.firstHour + h)];
            const QRectF cell(g.cells.left() + h * g.cellW, g.cells.top() + d * g.cellH, g.cellW, g.cellH);
            // From white to a deep blue with the share of the busiest cell.
            const double t = static_cast<double>(n) / most;
            // At t = 0 the cell is (255, 255, 255) and at t = 1 it is (30, 80, 180), blended
            // linearly in between.
            const QColor colour(static_cast<int>(255 - t * 225), static_cast<int>(255 - t * 175),
                                static_cast<int>(255 - t * 75));
            painter.fillRect(cell, colour);
            painter.setPen(QColor(200, 200, 200));
            painter.drawRect(cell);
            if (n > 0 && metrics.horizontalAdvance(QString::number(n)) < g.cellW - 2) {
                // Past 55% of the busiest count the cell is dark enough for white text.
                painter.setPen(t > 0.55 ? Qt::white : Qt::black);
                painter.drawText(cell, Qt::AlignCenter, QString::number(n));
            }
            // Restores the pen for the next weekday label and cell border.
            painter.setPen(Qt::black);
        }
    }
    // Pairs with save() so the caller's font and pen are left unchanged.
    painter.restore();
}

BusyCell busyCellAt(const QRectF& area, const OverviewFigures& f, const QPointF& point) {
    const GridGeometry g = gridGeometry(area, f);
    if (!g.cells.contains(point))
        return {};
    // Truncation toward zero picks the cell. QRectF::contains includes the right and bottom edges,
    // where h or d would equal the count, and the check below rejects those points.
    const int h = static_cast<int>((point.x() - g.cells.left()) / g.cellW);
    const int d = static_cast<int>((point.y() - g.cells.top()) / g.cellH);
    if (h < 0 || h >= g.hours || d < 0 || d >= 7)
        return {};
    // The hour is returned as a time of day, not as a column index.
    return {d, g.firstHour + h};
}

std::vector<OverviewSection> overviewSections(const OverviewFigures& f) {
    namespace T = OverviewText;
    // Each section's empty flag picks the no-data text over its charts.
    const bool noSales = f.saleLines == 0;
    std::vector<OverviewSection> sections;
    // The chart functions run when a view shows the section, each call making a new chart from f.
    sections.push_back({T::revenueTitle, T::revenueLines(f), noSales, {[&f] {
                            return revenueChart(f);
                        }}});
    // With no beds at all, all_of is true and the section counts as empty.
    const bool noTanning = std::all_of(f.beds.begin(), f.beds.end(),
                                       [](const auto& b) { return b.minutes == 0 && b.money.isZero(); });
    sections.push_back({T::bedsTitle,
                        T::bedLines(f),
                        noTanning,
                        {[&f] { return bedShareChart(f); },
                         [&f] {
                             return bedMoneyChart(f);
                         }}});
    // The busy section has no chart functions; busyGrid has the grid painted in their place.
    sections.push_back({T::busyTitle, T::busyLines(f), f.sessions == 0, {}, true});
    sections.push_back({T::lampsTitle, T::lampLines(f), f.lamps.empty(), {[&f] {
                            return lampChart(f);
                        }}});
    OverviewSection prepaid{T::prepaidTitle, T::prepaidLines(f), f.activePasses == 0, {}};
    // The expiring chart is added only when there is something to show; the section can still have
    // text.
    if (!f.expiring.empty())
        prepaid.charts.push_back([&f] { return expiringChart(f); });
    sections.push_back(prepaid);
    // Goods are empty only when there is neither a top list nor any low stock.
    OverviewSection goods{T::goodsTitle, T::goodsLines(f), f.topGoods.empty() && f.lowStock.empty(), {}};
    if (!f.topGoods.empty())
        goods.charts.push_back([&f] { return goodsChart(f); });
    sections.push_back(goods);
    return sections;
}

} // namespace helvant
