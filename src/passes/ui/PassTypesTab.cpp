/*
 * Provides the settings tab that lists pass types in a grid over the tab's own Table cursor,
 * toggles the current type's issue and discount, and adds new types. The grid follows the cursor,
 * and refreshCaptions keeps the captions and enabled state of the two toggle buttons in step with
 * the current row. Every edit in the add box reruns updateButtons, which builds a NewPassType from
 * the widgets and lets PassTypes::canAdd decide whether Add is enabled. addPassType stores the
 * type and puts the grid on the new row. open applies the list filter and empties the fields each
 * time the settings open, and applyBedCount limits which beds can be ticked.
 */
#include "passes/ui/PassTypesTab.h"

#include "core/AppContext.h"
#include "core/Table.h"
#include "core/ui/CheckList.h"
#include "core/ui/CurrencyLabels.h"
#include "core/ui/FormWidgets.h"
#include "core/ui/Guard.h"
#include "core/ui/TableCursorModel.h"
#include "passes/PassTables.h"
#include "passes/PassTypes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace helvant {

using namespace FormWidgets;

namespace {

// Ticked entry i of the check list stands for bed i + 1, so the beds come out in ascending order.
PassTypes::NewPassType newPassTypeOf(QLineEdit* name, QLineEdit* minutes, QLineEdit* price, QSpinBox* months,
                                     QCheckBox* unlimited, const CheckList* beds) {
    PassTypes::NewPassType type{name->text(),    minutes->text(),        price->text(),
                                months->value(), unlimited->isChecked(), {}};
    for (int i = 0; i < beds->count(); ++i)
        if (beds->isChecked(i))
            type.beds.append(i + 1);
    return type;
}

} // namespace

PassTypesTab::PassTypesTab(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_prompt(prompt),
      m_types(std::make_unique<Table>(ctx.db, PassTables::types)) {
    setObjectName(QStringLiteral("TabPassTypes"));
    m_model = new TableCursorModel(*m_types,
                                   {{PassTables::typeName, {}},
                                    {PassTables::typeMinutes, QStringLiteral("Кол-во минут")},
                                    {PassTables::typePrice, {}},
                                    {PassTables::typeBeds, {}},
                                    {PassTables::typeMonths, QStringLiteral("Время действия")},
                                    {PassTables::typeIssued, {}},
                                    {PassTables::typeInUse, {}},
                                    {PassTables::typeDiscount, QStringLiteral("Со скидкой")}},
                                   this);
    // The widths follow the model's columns in order, from the name to the discount column.
    m_grid = grid(m_model, QStringLiteral("DBGridPassTypes"), {233, 71, 46, 112, 88, 70, 78, 80});
    m_grid->setAccessibleName(QStringLiteral("Типы абонементов"));
    followSelection(m_grid, *m_types, [this] { refreshCaptions(); });
    m_issue = button(PassTypes::suspendIssueText, QStringLiteral("ButtonPassIssue"), this);
    m_discount = button(PassTypes::grantDiscountText, QStringLiteral("ButtonPassDiscount"), this);
    m_showUnused = named(new QCheckBox(QStringLiteral("Показывать неиспользуемые типы абонементов")),
                         QStringLiteral("CheckBoxPassTypes"));
    // Starts by showing every type; open applies the filter that matches this box.
    m_showUnused->setChecked(true);
    buildAddBox(currency);

    connect(m_showUnused, &QCheckBox::toggled, this, guarded(m_prompt, [this] {
                PassTypes::showUnusedTypes(*m_types, m_showUnused->isChecked());
                m_model->reload();
                refreshCaptions();
            }));
    // Wraps a PassTypes toggle. Without a current record it does nothing; otherwise it rereads
    // table and model and brings the grid back to the cursor's row, so the captions match the new
    // flag.
    auto toggled = [this](void (*change)(Database&, Table&)) {
        return guarded(m_prompt, [this, change] {
            if (!onRecord(*m_types))
                return;
            change(m_ctx.db, *m_types);
            m_types->refresh();
            m_model->reload();
            showCurrent(m_grid, *m_types);
            refreshCaptions();
        });
    };
    connect(m_issue, &QPushButton::clicked, this, toggled(&PassTypes::toggleIssue));
    connect(m_discount, &QPushButton::clicked, this, toggled(&PassTypes::togglePassDiscount));
    // Every input of the add box reruns the check that enables Add.
    for (QLineEdit* e : {m_name, m_minutes, m_price})
        connect(e, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_months, &QSpinBox::valueChanged, this, [this] { updateButtons(); });
    // Months are ignored for an unlimited type, so the spin box is disabled while the box is
    // ticked.
    connect(m_unlimited, &QCheckBox::toggled, this, [this](bool on) {
        m_months->setEnabled(!on);
        updateButtons();
    });
    connect(m_beds, &CheckList::changed, this, [this] { updateButtons(); });
    connect(m_add, &QPushButton::clicked, this, guarded(m_prompt, [this] { addPassType(); }));
    // Applied once here with the bed count in use; the bed-count layout step calls it again later.
    applyBedCount(m_ctx.bedsInUse());
}

PassTypesTab::~PassTypesTab() = default;

void PassTypesTab::buildAddBox(CurrencyLabels& currency) {
    auto* addBox = new QGroupBox(QStringLiteral("Добавить новый тип выдаваемых абонементов"));
    auto* addLayout = new QGridLayout(addBox);
    m_name = named(new QLineEdit, QStringLiteral("EditPassName"));
    m_name->setAccessibleName(QStringLiteral("Название"));
    m_minutes = digitsField(QStringLiteral("EditPassMinutes"));
    m_minutes->setAccessibleName(QStringLiteral("Кол-во минут"));
    m_price = digitsField(QStringLiteral("EditPassPrice"));
    m_price->setAccessibleName(QStringLiteral("Цена"));
    m_months = named(new QSpinBox, QStringLiteral("SpinPassMonths"));
    m_months->setAccessibleName(QStringLiteral("Действителен, мес."));
    m_months->setRange(1, 60);
    // Three months until the receptionist picks another value.
    m_months->setValue(3);
    m_unlimited = named(new QCheckBox(QStringLiteral("неограничено")), QStringLiteral("CheckBoxUnlimited"));
    QStringList bedTexts;
    for (int bed = 1; bed <= kMaxBeds; ++bed)
        bedTexts << QStringLiteral("№%1").arg(bed);
    m_beds = named(new CheckList(bedTexts, 4), QStringLiteral("CheckListBoxPassBeds"));
    m_add =
        button(QStringLiteral("Добавить новый тип абонементов"), QStringLiteral("ButtonAddPassType"), addBox);
    addLayout->addWidget(new QLabel(QStringLiteral("Название")), 0, 0);
    addLayout->addWidget(m_name, 0, 1, 1, 2);
    addLayout->addWidget(new QLabel(QStringLiteral("Кол-во минут")), 1, 0);
    addLayout->addWidget(m_minutes, 1, 1);
    addLayout->addWidget(new QLabel(QStringLiteral("Цена")), 2, 0);
    addLayout->addWidget(m_price, 2, 1);
    addLayout->addWidget(currency.moneyLabel(), 2, 2);
    addLayout->addWidget(new QLabel(QStringLiteral("Действителен")), 3, 0);
    addLayout->addWidget(m_months, 3, 1);
    addLayout->addWidget(new QLabel(QStringLiteral("мес.")), 3, 2);
    addLayout->addWidget(m_unlimited, 4, 1, 1, 2);
    addLayout->addWidget(new QLabel(QStringLiteral("Солярии, в кот. действует абонемент")), 0, 3);
    addLayout->addWidget(m_beds, 1, 3, 4, 1);
    addLayout->addWidget(m_add, 5, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_issue);
    buttons->addWidget(m_discount);
    buttons->addWidget(m_showUnused);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->addWidget(addBox);
}

void PassTypesTab::refreshCaptions() {
    // With no current record, as when the list is empty or filtered out, both toggles are disabled
    // and keep their last captions.
    const bool none = !onRecord(*m_types);
    m_issue->setEnabled(!none);
    m_discount->setEnabled(!none);
    if (none)
        return;
    m_issue->setText(PassTypes::issueButtonText(*m_types));
    m_discount->setText(PassTypes::discountButtonText(*m_types));
}

void PassTypesTab::updateButtons() {
    m_add->setEnabled(
        PassTypes::canAdd(newPassTypeOf(m_name, m_minutes, m_price, m_months, m_unlimited, m_beds)));
}

void PassTypesTab::addPassType() {
    const auto type = newPassTypeOf(m_name, m_minutes, m_price, m_months, m_unlimited, m_beds);
    // Checked again so that fields canAdd refuses return quietly here, rather than making
    // PassTypes::addPassType throw.
    if (!PassTypes::canAdd(type))
        return;
    PassTypes::addPassType(m_ctx.db, *m_types, type);
    m_model->reload();
    showCurrent(m_grid, *m_types);
    refreshCaptions();
    // Emptied fields disable the button, so a second click can't store the type twice.
    for (QLineEdit* e : {m_name, m_minutes, m_price})
        e->clear();
    // Months, the unlimited box and the ticked beds stay set for the next type; the emptied name
    // keeps Add off.
    updateButtons();
}

void PassTypesTab::applyBedCount(int bedCount) {
    for (int bed = 1; bed <= m_beds->count(); ++bed) {
        // Bed 1 stays usable even when bedCount is 0 or less; bedCount 3 enables beds 1 to 3 and
        // disables the rest.
        const bool inUse = bed == 1 || bed <= bedCount;
        m_beds->box(bed - 1)->setEnabled(inUse);
        // A bed out of use can't be unticked any more, so it is not left ticked either.
        if (!inUse)
            m_beds->setCheckedQuietly(bed - 1, false);
    }
    updateButtons();
}

void PassTypesTab::open() {
    // The list is filtered and reloaded first, so refreshCaptions reads a row of the fresh list.
    PassTypes::showUnusedTypes(*m_types, m_showUnused->isChecked());
    m_model->reload();
    for (QLineEdit* e : {m_name, m_minutes, m_price})
        e->clear();
    refreshCaptions();
    // With the fields emptied, Add stays off until a new type is filled in.
    updateButtons();
}

} // namespace helvant
