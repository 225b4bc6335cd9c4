/*
 * Builds the overview window: a period chooser, a computation of the figures in the background,
 * and a scrolling list of sections drawn from those figures. refresh reads the chosen period and
 * starts a job on ReportTask that writes into a shared optional. The task's finished signal moves
 * that result into m_figures and rebuilds the sections through showFigures. A period picked while
 * a job runs sets m_again, so the finished handler starts one more job. Charts and the busy-hours
 * grid each get a menu to save as PNG, and savePdf writes all the figures through
 * writeOverviewPdf.
 */
#include "reports/ui/OverviewScreen.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/ui/Prompt.h"
#include "reports/OverviewText.h"
#include "reports/ReportError.h"
#include "reports/ReportNames.h"
#include "reports/ReportTask.h"
#include "reports/ui/OverviewCharts.h"
#include "reports/ui/OverviewPdf.h"

#include <QChartView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <utility>

namespace helvant {

namespace {

// Progress shows only for a computation that takes longer than this.
constexpr int kProgressDelayMs = 500;
// Minimum height of each chart view; the busy-hours grid uses 60 pixels less.
constexpr int kChartHeight = 300;

// Field-by-field conversions between the program's Date and QDate: the pickers hold QDate, while
// periods and the computation use Date.
QDate qdate(const Date& d) {
    return QDate(d.year(), d.month(), d.day());
}

Date date(const QDate& d) {
    return Date::fromDmy(d.day(), d.month(), d.year());
}

// The weekday × hour grid, with the count of the cell under the mouse as a tooltip.
class BusyHoursView : public QWidget {
public:
    // Keeps only a reference to the figures, not a copy, so it must not outlive them. Mouse
    // tracking makes mouseMoveEvent arrive without a button held, which the hover tooltip needs.
    BusyHoursView(const OverviewFigures& f, QWidget* parent) : QWidget(parent), m_f(f) {
        setMouseTracking(true);
        setMinimumHeight(kChartHeight - 60);
        setObjectName(QStringLiteral("BusyHours"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        paintBusyHours(p, QRectF(rect()).adjusted(4, 4, -4, -4), m_f);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Uses the same 4-pixel inset as paintEvent, so the hit test matches the drawn cells. A
        // negative weekday means the pointer is over no cell.
        const BusyCell c = busyCellAt(QRectF(rect()).adjusted(4, 4, -4, -4), m_f, e->position());
        if (c.weekday < 0) {
            QToolTip::hideText();
            return;
        }
        // busy is indexed [weekday][hour]. For hour 14 the tooltip reads "14:00–15:00".
        const int n = m_f.busy[static_cast<std::size_t>(c.weekday)][static_cast<std::size_t>(c.hour)];
        QToolTip::showText(e->globalPosition().toPoint(),
                           QStringLiteral("%1, %2:00–%3:00: сеансов %4")
                               .arg(OverviewText::weekdayName(c.weekday))
                               .arg(c.hour)
                               .arg(c.hour + 1)
                               .arg(n),
                           this);
    }

private:
    const OverviewFigures& m_f;
};

} // namespace

// The task gets the database location and the clock, not the connection. m_pending is shared so
// that the job's lambda holds its own reference to the slot it fills.
OverviewScreen::OverviewScreen(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_prompt(prompt),
      m_task(new ReportTask(ctx.db.location(), ctx.clock, this)),
      m_pending(std::make_shared<std::optional<OverviewFigures>>()) {
    setObjectName(QStringLiteral("OverviewScreen"));
    setWindowTitle(OverviewText::title);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(1000, 720);
    // The default file asker; setPathAsker can replace it.
    m_askPath = [this](const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить"), suggested, filter);
    };

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Период:"), this));
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("Period"));
    m_period->addItems({QStringLiteral("Этот месяц"), QStringLiteral("Прошлый месяц"),
                        QStringLiteral("Этот год"), QStringLiteral("Указать период")});
    top->addWidget(m_period);
    top->addWidget(new QLabel(QStringLiteral("c"), this));
    m_first = new QDateEdit(this);
    m_first->setObjectName(QStringLiteral("First"));
    m_first->setAccessibleName(QStringLiteral("Начало периода"));
    m_first->setCalendarPopup(true);
    m_first->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    top->addWidget(m_first);
    top->addWidget(new QLabel(QStringLiteral("до"), this));
    m_last = new QDateEdit(this);
    m_last->setObjectName(QStringLiteral("Last"));
    m_last->setAccessibleName(QStringLiteral("Конец периода"));
    m_last->setCalendarPopup(true);
    m_last->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    top->addWidget(m_last);
    m_show = new QPushButton(QStringLiteral("Показать"), this);
    m_show->setObjectName(QStringLiteral("Show"));
    top->addWidget(m_show);
    top->addStretch(1);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(160);
    m_progress->hide();
    top->addWidget(m_progress);
    m_pdf = new QPushButton(QStringLiteral("Сохранить PDF"), this);
    m_pdf->setObjectName(QStringLiteral("SavePdf"));
    m_pdf->setEnabled(false);
    top->addWidget(m_pdf);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_sections = new QWidget(scroll);
    m_sectionsLayout = new QVBoxLayout(m_sections);
    scroll->setWidget(m_sections);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(scroll, 1);

    // Started by refresh. On timeout the bar appears only if the job is still running, so a job
    // that ends within 500 ms never shows it.
    m_progressDelay = new QTimer(this);
    m_progressDelay->setSingleShot(true);
    m_progressDelay->setInterval(kProgressDelayMs);
    connect(m_progressDelay, &QTimer::timeout, this, [this] {
        if (computing())
            m_progress->show();
    });
    // Progress goes to the bar even while the bar is hidden, so it is current when it appears.
    connect(m_task, &ReportTask::progress, m_progress, &QProgressBar::setValue);
    // Only a job that filled the shared slot replaces m_figures, and resetting the slot leaves it
    // empty for the next job. If the slot is empty, the previous figures are shown again.
    // std::exchange clears m_again before refresh, so the refresh started here is not chained
    // again.
    connect(m_task, &ReportTask::finished, this, [this] {
        m_progressDelay->stop();
        m_progress->hide();
        m_show->setEnabled(true);
        if (m_pending->has_value()) {
            m_figures = std::make_unique<OverviewFigures>(std::move(**m_pending));
            m_pending->reset();
        }
        showFigures();
        emit overviewShown();
        if (std::exchange(m_again, false))
            refresh();
    });
    // Shared ending for failure and cancellation. Both keep the figures already shown.
    auto ended = [this] {
        m_progressDelay->stop();
        m_progress->hide();
        m_show->setEnabled(true);
    };
    connect(m_task, &ReportTask::failed, this, [this, ended](const QString& text) {
        ended();
        m_prompt.showError(text);
        emit overviewFailed();
    });
    connect(m_task, &ReportTask::cancelled, this, [this, ended] {
        ended();
        emit overviewFailed();
    });

    connect(m_period, &QComboBox::currentIndexChanged, this, &OverviewScreen::choosePeriod);
    connect(m_show, &QPushButton::clicked, this, [this] { refresh(); });
    connect(m_pdf, &QPushButton::clicked, this, &OverviewScreen::savePdf);
    // Index 2 is "Этот год". The widget is not visible yet, so only the dates are filled here, and
    // the first computation waits for showEvent.
    m_period->setCurrentIndex(2); // this year, against last year
    choosePeriod(2);
}

// Cancel, then wait, so the worker thread has ended before the members and child widgets are
// destroyed.
OverviewScreen::~OverviewScreen() {
    m_task->cancel();
    m_task->wait();
}

bool OverviewScreen::computing() const {
    return m_task->isRunning();
}

// Only index 3, "Указать период", makes the pickers editable. A preset writes its dates into the
// pickers and, if the screen is visible, recomputes at once. If refresh fails because of a bad
// period rather than a running job, computing() is false and m_again stays false.
void OverviewScreen::choosePeriod(int index) {
    const bool range = index == 3;
    m_first->setEnabled(range);
    m_last->setEnabled(range);
    if (!range) {
        const auto p =
            OverviewPeriod::preset(static_cast<OverviewPeriod::Preset>(index), m_ctx.clock.today());
        m_first->setDate(qdate(p.first()));
        m_last->setDate(qdate(p.last()));
        // A period chosen while the last one is still computed is computed after it.
        if (isVisible() && !refresh())
            m_again = computing();
    }
}

// Indices below 3 are cast straight to OverviewPeriod::Preset, so the combo items must keep the
// enum's order. A ReportError from building the period, for example from the range of the two
// pickers, is shown and yields no period.
std::optional<OverviewPeriod> OverviewScreen::chosenPeriod() {
    const int index = m_period->currentIndex();
    try {
        if (index < 3)
            return OverviewPeriod::preset(static_cast<OverviewPeriod::Preset>(index), m_ctx.clock.today());
        return OverviewPeriod::range(date(m_first->date()), date(m_last->date()));
    } catch (const ReportError& e) {
        m_prompt.showError(QString::fromStdString(e.what()));
        return std::nullopt;
    }
}

// Returns false without starting anything while a job runs or when the period is refused.
// Otherwise it disables "Показать", resets the bar, arms the delay timer and returns startJob's
// answer.
bool OverviewScreen::refresh() {
    if (computing())
        return false;
    const auto period = chosenPeriod();
    if (!period)
        return false;
    // Read here on the GUI thread and captured by value, so the worker never touches the context.
    const Date today = m_ctx.clock.today();
    const int beds = m_ctx.bedsInUse();
    m_show->setEnabled(false);
    m_progress->setValue(0);
    m_progressDelay->start();
    return m_task->startJob(
        [result = m_pending, p = *period, today, beds](Database& db, const ReportProgress& progress) {
            *result = computeOverview(db, p, today, beds, progress);
        });
}

// Only the first show, or a show after no figures ever arrived, starts a computation. Later shows
// keep the figures on screen.
void OverviewScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_figures && !computing())
        refresh();
}

void OverviewScreen::showFigures() {
    // The old sections go at once: their charts refer to the figures being replaced.
    while (QLayoutItem* item = m_sectionsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // PDF export is possible only once figures exist.
    m_pdf->setEnabled(m_figures != nullptr);
    if (!m_figures)
        return;
    // Each section always gets its text. Below it comes at most one of these: a "no data" label,
    // the busy-hours grid, or a row of chart views.
    for (const OverviewSection& s : overviewSections(*m_figures)) {
        auto* box = new QGroupBox(s.title, m_sections);
        auto* layout = new QVBoxLayout(box);
        auto* text = new QLabel(s.lines.join(QLatin1Char('\n')), box);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(text);
        if (s.empty) {
            auto* none = new QLabel(OverviewText::noData, box);
            none->setObjectName(QStringLiteral("NoData"));
            none->setAlignment(Qt::AlignCenter);
            none->setMinimumHeight(80);
            QFont f = none->font();
            f.setPointSizeF(f.pointSizeF() * 1.3);
            none->setFont(f);
            layout->addWidget(none);
        } else if (s.busyGrid) {
            auto* grid = new BusyHoursView(*m_figures, box);
            addChartMenu(grid);
            layout->addWidget(grid);
        } else if (!s.charts.empty()) {
            auto* row = new QHBoxLayout;
            for (const auto& make : s.charts) {
                // Each entry in charts is a factory that makes a new chart for this view.
                auto* view = new QChartView(make(), box);
                view->setRenderHint(QPainter::Antialiasing);
                view->setMinimumHeight(kChartHeight);
                addChartMenu(view);
                row->addWidget(view);
            }
            layout->addLayout(row);
        }
        m_sectionsLayout->addWidget(box);
    }
    // The stretch keeps the boxes at the top. It is a layout item without a widget, so the takeAt
    // loop removes it on the next rebuild.
    m_sectionsLayout->addStretch(1);
}

// The menu is built for each request and run modally. Only its single action saves.
void OverviewScreen::addChartMenu(QWidget* view) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
        QMenu menu(this);
        QAction* save = menu.addAction(QStringLiteral("Сохранить как PNG…"));
        if (menu.exec(view->mapToGlobal(at)) == save)
            saveChartPng(view);
    });
}

// Suggests "<title>.png" in the reports folder. An empty answer cancels. grab renders the widget
// as it looks now.
void OverviewScreen::saveChartPng(QWidget* view) {
    const QString folder = m_ctx.settings.reportsDirectory();
    const QString path = m_askPath(QDir(folder).filePath(QStringLiteral("%1.png").arg(OverviewText::title)),
                                   QStringLiteral("PNG (*.png)"));
    if (path.isEmpty())
        return;
    if (!view->grab().save(path, "PNG"))
        m_prompt.showError(QStringLiteral("Не удалось записать файл \"%1\".").arg(path));
}

// The default report file name has its extension's characters chopped, which keeps the dot, and
// "pdf" appended. Any std::exception from writing is shown rather than passed on.
void OverviewScreen::savePdf() {
    if (!m_figures)
        return;
    const QString folder = m_ctx.settings.reportsDirectory();
    QString name = ReportNames::defaultFileName(OverviewText::title, m_ctx.clock.now());
    name = name.chopped(ReportNames::extension.size()) + QStringLiteral("pdf");
    const QString path = m_askPath(QDir(folder).filePath(name), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    try {
        writeOverviewPdf(*m_figures, path);
    } catch (const std::exception& e) {
        m_prompt.showError(QString::fromStdString(e.what()));
    }
}

} // namespace helvant
