/*
 * A modal dialog for choosing a report kind, a date mode, a period and a target file, then
 * building that report on ReportTask. createReport takes a snapshot of the form as a ReportRequest
 * and starts the task. The task's progress, finished, failed and cancelled signals update the bar
 * and re-enable creation through updateCreateButton. Each show makes sure the reports folder
 * exists, renews the default file names and resets the period. Closing the dialog during a build
 * cancels it and waits for it to end.
 */
#include "reports/ui/ReportsScreen.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/PrivateFiles.h"
#include "core/ui/Prompt.h"
#include "reports/ReportKinds.h"
#include "reports/ReportNames.h"
#include "reports/ReportTask.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace helvant {

namespace {

// Field-by-field conversions between the program's Date and the pickers' QDate.
QDate toQDate(const Date& d) {
    return QDate(d.year(), d.month(), d.day());
}

Date fromQDate(const QDate& d) {
    return Date::fromDmy(d.day(), d.month(), d.year());
}

// Created without a parent; the layout it is added to reparents it.
QDateEdit* makePicker(const QString& name, const QString& accessibleName) {
    auto* picker = new QDateEdit;
    picker->setObjectName(name);
    picker->setAccessibleName(accessibleName);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return picker;
}

} // namespace

// The title starts as that of the first kind in ReportKind::all(). It names the default file until
// chooseKind changes it.
ReportsScreen::ReportsScreen(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt),
      m_task(new ReportTask(ctx.db.location(), ctx.clock, this)),
      m_currentTitle(ReportKind::all().front().title) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Создать отчёт"));
    // Together with SetFixedSize on the layout, this keeps the dialog from being resized.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);

    // Default file asker and opener; setPathAsker and setOpener can replace them.
    m_askPath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить отчёт"), suggested,
                                            QStringLiteral("Книга Excel (*.%1)").arg(ReportNames::extension));
    };
    m_open = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };

    auto* kindGroup = new QGroupBox(QStringLiteral("Вид отчёта"));
    kindGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* kindLayout = new QVBoxLayout(kindGroup);
    m_kinds = new QButtonGroup(this);
    // Each button's id is its kind's index, so checkedId gives the value used by
    // ReportKind::byIndex and ReportRequest::kind.
    for (const ReportKind& k : ReportKind::all()) {
        auto* b = new QRadioButton(k.itemText);
        b->setObjectName(QStringLiteral("Kind%1").arg(k.index));
        m_kinds->addButton(b, k.index);
        kindLayout->addWidget(b);
    }
    m_kinds->button(0)->setChecked(true);

    m_dateModeGroup = new QGroupBox(QStringLiteral("Формирование по дате"));
    m_dateModeGroup->setObjectName(QStringLiteral("RadioGroup2"));
    auto* modeLayout = new QVBoxLayout(m_dateModeGroup);
    m_dateModes = new QButtonGroup(this);
    const QString modeTexts[] = {QStringLiteral("Все даты подряд"), QStringLiteral("Указать период")};
    // Ids 0 and 1 are compared with ReportKind::DateMode values cast to int, so the texts must
    // follow the enum's order.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(modeTexts[i]);
        b->setObjectName(QStringLiteral("DateMode%1").arg(i));
        m_dateModes->addButton(b, i);
        modeLayout->addWidget(b);
    }
    m_dateModes->button(0)->setChecked(true);

    m_pickerGroup = new QGroupBox;
    m_pickerGroup->setObjectName(QStringLiteral("GroupBox2"));
    m_first = makePicker(QStringLiteral("DateTimePicker1"), QStringLiteral("Начало периода"));
    m_last = makePicker(QStringLiteral("DateTimePicker2"), QStringLiteral("Конец периода"));
    auto* pickers = new QGridLayout(m_pickerGroup);
    pickers->addWidget(new QLabel(QStringLiteral("c")), 0, 0);
    pickers->addWidget(m_first, 0, 1);
    pickers->addWidget(new QLabel(QStringLiteral("до")), 1, 0);
    pickers->addWidget(m_last, 1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(m_dateModeGroup);
    right->addWidget(m_pickerGroup);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(kindGroup);
    top->addLayout(right);

    auto* pathGroup = new QGroupBox(QStringLiteral("Отчёт будет сохранен в:"));
    pathGroup->setObjectName(QStringLiteral("GroupBox3"));
    m_path = new QLineEdit;
    m_path->setObjectName(QStringLiteral("Edit1"));
    // Wide enough for about 60 'x' characters in the current font.
    m_path->setMinimumWidth(m_path->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60);
    m_browse = new QPushButton(QStringLiteral("Обзор"));
    m_browse->setObjectName(QStringLiteral("Button2"));
    m_browse->setAutoDefault(false);
    auto* pathLayout = new QHBoxLayout(pathGroup);
    pathLayout->addWidget(m_path, 1);
    pathLayout->addWidget(m_browse);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progressLabel = new QLabel(QStringLiteral("0%"));
    m_progressLabel->setObjectName(QStringLiteral("Label30"));
    // Sized for "100%", so the layout does not shift as the percentage grows.
    m_progressLabel->setMinimumWidth(
        m_progressLabel->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    m_progressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* progressLayout = new QHBoxLayout;
    progressLayout->addWidget(m_progress, 1);
    progressLayout->addWidget(m_progressLabel);

    m_create = new QPushButton(QStringLiteral("Создать отчёт"));
    m_create->setObjectName(QStringLiteral("Button1"));
    m_create->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_create);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pathGroup);
    layout->addLayout(progressLayout);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_kinds, &QButtonGroup::idClicked, this, &ReportsScreen::chooseKind);
    connect(m_dateModes, &QButtonGroup::idClicked, this, &ReportsScreen::chooseDateMode);
    connect(m_browse, &QPushButton::clicked, this, &ReportsScreen::browse);
    connect(m_create, &QPushButton::clicked, this, &ReportsScreen::createReport);

    connect(m_task, &ReportTask::progress, this, &ReportsScreen::setProgress);
    // Sets the bar to 100 and re-enables creation. It opens the file only when the settings ask
    // for it and an opener is set, then emits reportSaved.
    connect(m_task, &ReportTask::finished, this, [this](const QString& path) {
        setProgress(100);
        buildEnded();
        if (m_ctx.settings.reportsOpenAfterSave() && m_open)
            m_open(path);
        emit reportSaved(path);
    });
    connect(m_task, &ReportTask::failed, this, [this](const QString& text) {
        buildEnded();
        m_prompt.showError(text);
        emit reportFailed();
    });
    connect(m_task, &ReportTask::cancelled, this, [this] {
        buildEnded();
        emit reportFailed();
    });
}

// Cancel, then wait, so the worker thread has ended before the dialog's parts are destroyed.
ReportsScreen::~ReportsScreen() {
    m_task->cancel();
    m_task->wait();
}

// A failure to create the folder is only reported; the dialog stays usable. The period resets to
// one month back through today: opened on 15 March, it shows 15 February to 15 March.
void ReportsScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!PrivateFiles::makeFolder(m_ctx.settings.reportsDirectory()))
        m_prompt.showError(QStringLiteral("Не могу создать папку для отчётов."));
    updateCreateButton();
    refreshNames();
    const Date today = m_ctx.clock.today();
    m_first->setDate(toQDate(today.addMonths(-1)));
    m_last->setDate(toQDate(today));
}

// done handles accept, reject and close alike. Waiting before buildEnded makes building() false,
// so the create button is enabled again for the next opening.
void ReportsScreen::done(int result) {
    // Closing the screen calls a running build off; it leaves no file behind.
    if (building()) {
        m_task->cancel();
        m_task->wait();
        buildEnded();
    }
    QDialog::done(result);
}

// Both names use the same moment. The path field gets a full path in the reports folder, and the
// save dialog is offered the separate dialog name.
void ReportsScreen::refreshNames() {
    const QDateTime now = m_ctx.clock.now();
    m_path->setText(
        QDir(m_ctx.settings.reportsDirectory()).filePath(ReportNames::defaultFileName(m_currentTitle, now)));
    m_dialogName = ReportNames::dialogFileName(m_currentTitle, now);
}

// An unknown index is ignored. Choosing a kind checks its default date mode and enables the
// pickers only when dates apply and that mode is Period. It also overwrites any path typed into
// the field.
void ReportsScreen::chooseKind(int index) {
    const ReportKind* kind = ReportKind::byIndex(index);
    if (kind == nullptr)
        return;
    m_currentTitle = kind->title;
    m_dateModeGroup->setEnabled(kind->datesApply);
    m_dateModes->button(static_cast<int>(kind->defaultMode))->setChecked(true);
    m_pickerGroup->setEnabled(kind->datesApply);
    const bool pickers = kind->datesApply && kind->defaultMode == ReportKind::DateMode::Period;
    m_first->setEnabled(pickers);
    m_last->setEnabled(pickers);
    refreshNames();
    updateCreateButton();
}

// Changes only the pickers; the date-mode group keeps its enabled state.
void ReportsScreen::chooseDateMode(int mode) {
    const bool period = mode == static_cast<int>(ReportKind::DateMode::Period);
    m_pickerGroup->setEnabled(period);
    m_first->setEnabled(period);
    m_last->setEnabled(period);
}

// The folder comes from the current path field, so a folder chosen earlier is kept. The suggested
// file name is the dialog name, not the field's file name.
void ReportsScreen::browse() {
    const QString folder = QFileInfo(m_path->text()).absolutePath();
    const QString chosen = m_askPath(QDir(folder).filePath(m_dialogName));
    if (!chosen.isEmpty())
        m_path->setText(chosen);
}

// Taken when the build starts; later edits to the form do not reach a running build.
ReportRequest ReportsScreen::request() const {
    ReportRequest r;
    r.kind = m_kinds->checkedId();
    r.first = fromQDate(m_first->date());
    r.last = fromQDate(m_last->date());
    r.allDates = m_dateModes->checkedId() == static_cast<int>(ReportKind::DateMode::AllDates);
    r.path = m_path->text().trimmed();
    // The client list is reported as the main window lists it now, the goods in the order the
    // warehouse lists them.
    r.clientFilter = m_ctx.clients.filter();
    r.clientSort = m_ctx.clients.sortField();
    r.goodsSort = m_ctx.goods.sortField();
    return r;
}

bool ReportsScreen::building() const {
    return m_task->isRunning();
}

// Ignores repeated clicks while building or while creation is disabled. The button is disabled
// before the task starts.
void ReportsScreen::createReport() {
    if (building() || !m_create->isEnabled())
        return;
    m_create->setEnabled(false);
    setProgress(0);
    m_task->start(request());
}

void ReportsScreen::setProgress(int percent) {
    m_progress->setValue(percent);
    m_progressLabel->setText(QStringLiteral("%1%").arg(percent));
}

// Re-enabling depends on building(), so this must run only once the task is no longer running.
void ReportsScreen::buildEnded() {
    updateCreateButton();
}

// Enabled only when no build runs and the checked button maps to a known kind.
void ReportsScreen::updateCreateButton() {
    m_create->setEnabled(!building() && ReportKind::byIndex(m_kinds->checkedId()) != nullptr);
}

} // namespace helvant
