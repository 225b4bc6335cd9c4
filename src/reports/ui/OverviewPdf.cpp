/*
 * Writes the overview as a landscape A4 PDF, one page per section, into a temporary file that
 * ReportFile::putInPlace then moves to the chosen path. Each page has a heading with the period,
 * the section's text lines, and then its charts, the busy grid or the no-data text, placed beside
 * or below the text. Charts are built by the section's functions, laid out at screen size in an
 * off-screen scene and drawn into the page as images. Any failure is thrown as a ReportError
 * naming the path.
 */
#include "reports/ui/OverviewPdf.h"

#include "reports/OverviewText.h"
#include "reports/ReportError.h"
#include "reports/ReportFile.h"
#include "reports/ui/OverviewCharts.h"

#include <QChart>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <memory>

namespace helvant {

namespace {

// A chart is laid out at the size it has on the screen (a page-wide chart about 1000 pixels wide)
// and drawn as an image at twice that, so its fonts keep their proportions on the page.
constexpr double kPagePixelsWide = 1000;

// The chart is sized as if it were on a screen about 1000 pixels wide, in proportion to its share
// of the page. A target half the page wide is laid out 500 pixels wide, at the target's aspect
// ratio.
void drawChart(QPainter& painter, QChart* chart, const QRectF& target, double pageWidth) {
    QGraphicsScene scene;
    scene.addItem(chart); // the scene owns the chart from here
    const double wide = kPagePixelsWide * target.width() / pageWidth;
    const QSizeF size(wide, wide * target.height() / target.width());
    chart->resize(size);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    // Twice the pixels with a device pixel ratio of 2 keeps the layout size while doubling the
    // detail.
    QImage image((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        scene.render(&p, scene.sceneRect(), scene.sceneRect());
    }
    // The scene is destroyed on return and takes the chart with it, so each chart made for the
    // page is freed here.
    painter.drawImage(target, image);
}

} // namespace

void writeOverviewPdf(const OverviewFigures& figures, const QString& path) {
    const auto failed = [&path](const QString& why) {
        return ReportError(QStringLiteral("Не могу записать файл \"%1\": %2").arg(path, why));
    };
    // The PDF goes to a temporary file first, so a failure leaves any existing file at path
    // untouched.
    QTemporaryFile part(ReportFile::partTemplate(path));
    if (!part.open())
        throw failed(part.errorString());
    bool pageStarted = false;
    {
        QPdfWriter pdf(&part);
        pdf.setTitle(OverviewText::title);
        pdf.setCreator(QStringLiteral("Helvant"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        // At 150 dpi, the A4 landscape page less its 12 mm margins is about 1612 × 1098 device
        // units, the coordinates used below.
        pdf.setResolution(150);
        QPainter painter;
        if (!painter.begin(&pdf))
            throw failed(part.errorString());
        const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
        QFont titleFont = painter.font();
        titleFont.setPointSizeF(16);
        titleFont.setBold(true);
        QFont textFont = painter.font();
        textFont.setPointSizeF(9.5);

        const auto sections = overviewSections(figures);
        for (const OverviewSection& s : sections) {
            // Every section after the first starts a new page.
            if (pageStarted)
                pdf.newPage();
            pageStarted = true;
            double y = 0;
            painter.setFont(titleFont);
            const QString heading =
                QStringLiteral("%1. %2  (%3)")
                    .arg(OverviewText::title, s.title,
                         OverviewText::periodText(figures.period.first(), figures.period.last()));
            const QRectF titleRect =
                painter.boundingRect(QRectF(0, y, page.width(), page.height()), Qt::TextWordWrap, heading);
            painter.drawText(titleRect, Qt::TextWordWrap, heading);
            y = titleRect.bottom() + 10;

            painter.setFont(textFont);
            // Long lists (passes) keep to the left half beside the charts.
            const bool sideText = s.lines.size() > 12 && !s.charts.empty();
            const double textWidth = sideText ? page.width() * 0.38 : page.width();
            // A list longer than the page (the passes) is cut, saying how much is left out.
            QStringList lines = s.lines;
            const double lineHeight = QFontMetricsF(textFont, &pdf).lineSpacing();
            // Two lines are kept spare below the text. With room for 40 lines and 100 passes, 39
            // are shown plus a line saying 61 more.
            const auto fits = static_cast<qsizetype>((page.bottom() - y) / lineHeight) - 2;
            // Only side text is cut; text across the full width is clipped at the page bottom by
            // the intersection below.
            if (sideText && lines.size() > fits && fits > 1) {
                const qsizetype left = lines.size() - (fits - 1);
                lines = lines.mid(0, fits - 1);
                lines << QStringLiteral("… и ещё строк: %1").arg(left);
            }
            const QString text = lines.join(QLatin1Char('\n'));
            const QRectF textRect =
                painter.boundingRect(QRectF(0, y, textWidth, page.bottom() - y), Qt::TextWordWrap, text);
            painter.drawText(textRect.intersected(QRectF(0, y, textWidth, page.bottom() - y)),
                             Qt::TextWordWrap, text);
            // Side text leaves the right part of the page for charts; otherwise the charts go
            // below the text with a 10-unit gap.
            QRectF area =
                sideText
                    ? QRectF(textWidth + 20, y, page.width() - textWidth - 20, page.bottom() - y)
                    : QRectF(0, textRect.bottom() + 10, page.width(), page.bottom() - textRect.bottom() - 10);
            if (s.empty) {
                painter.setFont(titleFont);
                painter.drawText(area, Qt::AlignCenter, OverviewText::noData);
                continue;
            }
            // A chart drawn in under 30% of the page height would be unreadable, so none is drawn.
            if (area.height() < page.height() * 0.3)
                continue; // no room left for a chart: the texts carry the numbers
            if (s.busyGrid) {
                paintBusyHours(painter, area, figures);
                continue;
            }
            const auto n = static_cast<double>(s.charts.size());
            for (std::size_t i = 0; i < s.charts.size(); ++i) {
                // The charts share the area in equal widths, with 10 units between them.
                const double w = area.width() / n;
                drawChart(painter, s.charts[i](),
                          QRectF(area.left() + static_cast<double>(i) * w, area.top(), w - 10, area.height()),
                          page.width());
            }
        }
        // end() finishes the PDF, and its failure means the file is incomplete.
        if (!painter.end())
            throw failed(part.errorString());
    }
    if (const auto error = ReportFile::putInPlace(part, path))
        throw failed(*error);
}

} // namespace helvant
