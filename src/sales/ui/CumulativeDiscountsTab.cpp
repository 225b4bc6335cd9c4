/*
 * A settings tab that edits two tables, the control sums and the discount of each interval between
 * them. Each table is read through a Table cursor that the tab owns, and shown by a
 * TableCursorModel in a grid. Selecting a grid row moves that cursor, and the buttons are then
 * re-evaluated. Whether a button is enabled comes from PricingValidation applied to the typed text
 * and the current record. A click runs under guarded(m_prompt, …), so a thrown error goes to the
 * prompt. Each action writes through DiscountTables and then re-reads both tables with reload.
 */
#include "sales/ui/CumulativeDiscountsTab.h"

#include "core/AppContext.h"
#include "core/Table.h"
#include "core/ui/FormWidgets.h"
#include "core/ui/Guard.h"
#include "core/ui/TableCursorModel.h"
#include "sales/DiscountTables.h"
#include "sales/PricingValidation.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace helvant {

using namespace FormWidgets;

// Both cursors read ctx.db directly. The tab owns them, and they live as long as it does.
CumulativeDiscountsTab::CumulativeDiscountsTab(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_prompt(prompt),
      m_sums(std::make_unique<Table>(ctx.db, DiscountTables::kSums)),
      m_intervals(std::make_unique<Table>(ctx.db, DiscountTables::kIntervals)) {
    setObjectName(QStringLiteral("TabDiscounts"));
    m_sumModel = new TableCursorModel(*m_sums, {{DiscountTables::kSum, QStringLiteral("Сумма")}}, this);
    m_sumGrid = grid(m_sumModel, QStringLiteral("DBGridSums"), {120});
    m_sumGrid->setAccessibleName(QStringLiteral("Список контрольных сумм"));
    // Moving the selection moves the sums cursor, so the Delete check below always reads the
    // selected record.
    followSelection(m_sumGrid, *m_sums, [this] { updateButtons(); });
    m_intervalModel = new TableCursorModel(
        *m_intervals,
        {{DiscountTables::kFrom, {}}, {DiscountTables::kTo, {}}, {DiscountTables::kDiscount, {}}}, this);
    m_intervalGrid = grid(m_intervalModel, QStringLiteral("DBGridIntervals"), {100, 100, 80});
    m_intervalGrid->setAccessibleName(QStringLiteral("Интервалы скидок"));
    // The same holds for intervals: "Установить скидку" acts on the interval whose row is
    // selected.
    followSelection(m_intervalGrid, *m_intervals, [this] { updateButtons(); });

    m_newSum = digitsField(QStringLiteral("EditNewSum"));
    m_newSum->setAccessibleName(QStringLiteral("Новая контрольная сумма"));
    m_addSum = button(QStringLiteral("Добавить"), QStringLiteral("ButtonAddSum"), this);
    m_deleteSum = button(QStringLiteral("Удалить"), QStringLiteral("ButtonDeleteSum"), this);
    m_intervalDiscount = named(new QLineEdit, QStringLiteral("EditIntervalDiscount"));
    m_intervalDiscount->setAccessibleName(QStringLiteral("Скидка в интервале, %"));
    m_setDiscount = button(QStringLiteral("Установить скидку"), QStringLiteral("ButtonSetDiscount"), this);

    auto* sumsBox = new QGroupBox(QStringLiteral("Контрольные суммы"));
    auto* sumsLayout = new QVBoxLayout(sumsBox);
    sumsLayout->addWidget(m_sumGrid, 1);
    sumsLayout->addWidget(m_newSum);
    auto* sumButtons = new QHBoxLayout;
    sumButtons->addWidget(m_addSum);
    sumButtons->addWidget(m_deleteSum);
    sumsLayout->addLayout(sumButtons);
    auto* intervalsBox = new QGroupBox(QStringLiteral("Скидки в интервалах сумм"));
    auto* intervalsLayout = new QVBoxLayout(intervalsBox);
    intervalsLayout->addWidget(m_intervalGrid, 1);
    intervalsLayout->addWidget(m_intervalDiscount);
    intervalsLayout->addWidget(m_setDiscount);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(sumsBox);
    layout->addWidget(intervalsBox, 1);

    // The buttons follow every keystroke, so Add and Set are enabled only while their text is
    // accepted.
    connect(m_newSum, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_intervalDiscount, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_addSum, &QPushButton::clicked, this, guarded(m_prompt, [this] { addControlSum(); }));
    connect(m_deleteSum, &QPushButton::clicked, this, guarded(m_prompt, [this] { deleteControlSum(); }));
    connect(m_setDiscount, &QPushButton::clicked, this, guarded(m_prompt, [this] { setIntervalDiscount(); }));
    // The first evaluation runs before open() reads the tables, with both fields empty.
    updateButtons();
}

CumulativeDiscountsTab::~CumulativeDiscountsTab() = default;

// The tables are refreshed before the models reload, so the grids show the new rows. Both tables
// are re-read after any action, because the intervals lie between the sums, and a change to the
// sums can change the intervals.
void CumulativeDiscountsTab::reload() {
    m_sums->refresh();
    m_intervals->refresh();
    m_sumModel->reload();
    m_intervalModel->reload();
    showCurrent(m_sumGrid, *m_sums);
    showCurrent(m_intervalGrid, *m_intervals);
    updateButtons();
}

void CumulativeDiscountsTab::updateButtons() {
    m_addSum->setEnabled(PricingValidation::checkNewControlSum(m_newSum->text()).has_value());
    // Delete needs a current record, and canDeleteControlSum must accept that record's sum.
    m_deleteSum->setEnabled(onRecord(*m_sums) &&
                            PricingValidation::canDeleteControlSum(m_sums->field(DiscountTables::kSum)));
    m_setDiscount->setEnabled(
        onRecord(*m_intervals) &&
        PricingValidation::intervalDiscountText(m_intervalDiscount->text()).has_value());
}

void CumulativeDiscountsTab::addControlSum() {
    // The text is checked again here, and nothing is written unless it passes. The checked value
    // is what gets stored, not the raw text.
    const auto sum = PricingValidation::checkNewControlSum(m_newSum->text());
    if (!sum)
        return;
    DiscountTables::addControlSum(m_ctx.db, *sum);
    // Clearing the field emits textChanged, which disables Add again before reload.
    m_newSum->clear();
    reload();
}

void CumulativeDiscountsTab::deleteControlSum() {
    if (!onRecord(*m_sums))
        return;
    // The sum is deleted by its value in the current record, not by its row.
    DiscountTables::deleteControlSum(m_ctx.db, m_sums->field(DiscountTables::kSum));
    reload();
}

void CumulativeDiscountsTab::setIntervalDiscount() {
    if (!onRecord(*m_intervals))
        return;
    // recordNumber() counts from 1, and the call is given a 0-based index: the third interval
    // record is passed as 2. The discount is passed as the typed text. The button that leads here
    // is enabled only while intervalDiscountText accepts that text.
    DiscountTables::setIntervalDiscount(m_ctx.db, m_intervals->recordNumber() - 1,
                                        m_intervalDiscount->text());
    reload();
}

} // namespace helvant
