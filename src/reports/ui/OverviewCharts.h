#pragma once

#include "reports/OverviewFigures.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QChart;
class QPainter;

namespace helvant {

// One section of the overview as the screen and the PDF both show it: a title, the texts with
// the totals, and its charts, made afresh for each view that shows them. A section without data
// shows OverviewText::noData in place of its charts.
struct OverviewSection {
    QString title;
    QStringList lines;
    bool empty = false;
    std::vector<std::function<QChart*()>> charts;
    bool busyGrid = false; // drawn by paintBusyHours rather than by a chart
};

std::vector<OverviewSection> overviewSections(const OverviewFigures& f);

// The weekday × hour grid: darker cells for more sessions, the count written in cells that have
// room for it. Hours with no sessions on any day at the edges of the opening time are left out.
void paintBusyHours(QPainter& painter, const QRectF& area, const OverviewFigures& f);
// The cell of the grid at point, for the count shown on hover: weekday 0..6 and hour; none
// outside the cells.
struct BusyCell {
    int weekday = -1, hour = -1;
};
BusyCell busyCellAt(const QRectF& area, const OverviewFigures& f, const QPointF& point);

} // namespace helvant
