/*
 * Shows the article at the cursor of the shared goods table, lets the user pick one of three stock
 * actions and an amount, and previews the resulting stock on every edit. run() clears the
 * remembered code, fills the labels through prepare() and only then opens the dialog modally. Each
 * action's radio button uses the action's enum value as its id in the button group, which is how
 * action() and choose() convert between the two. change() applies the movement to the remembered
 * code and accepts. done() then clears the goods filter and relocates that code, whether the
 * dialog was accepted or not.
 */
#include "shop/ui/ChangeQuantityDialog.h"

#include "core/AppContext.h"
#include "core/Table.h"
#include "core/ui/Guard.h"
#include "shop/ShopTables.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace helvant {

namespace {

using Action = StockChange::Action;

// Mouse-selectable so the shown value can be copied, with an object name so the label can be found
// by name.
QLabel* valueLabel(const char* objectName) {
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(objectName));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

ChangeQuantityDialog::ChangeQuantityDialog(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt) {
    setObjectName(QStringLiteral("TForm21"));
    setWindowTitle(QStringLiteral("Изменить количество товара "));
    setModal(true);

    m_name = valueLabel("NameLabel");
    m_name->setMinimumWidth(280);
    m_name->setWordWrap(true);
    m_group = valueLabel("GroupLabel");
    m_stock = valueLabel("StockLabel");
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Наименование")), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Группа")), 1, 0);
    grid->addWidget(m_group, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("В наличии")), 2, 0);
    auto* stockRow = new QHBoxLayout;
    stockRow->addWidget(m_stock);
    stockRow->addWidget(new QLabel(QStringLiteral("шт.")));
    stockRow->addStretch(1);
    grid->addLayout(stockRow, 2, 1, 1, 2);
    // Column 1 takes the spare width, so long names wrap there while the captions in column 0 keep
    // their size.
    grid->setColumnStretch(1, 1);

    m_actions = new QButtonGroup(this);
    auto* choices = new QVBoxLayout;
    const std::array<std::pair<Action, const char*>, 3> kinds{{{Action::BringIn, "BringInChoice"},
                                                               {Action::WriteOff, "WriteOffChoice"},
                                                               {Action::Recount, "RecountChoice"}}};
    for (const auto& [kind, name] : kinds) {
        auto* b = new QRadioButton(StockChange::actionText(kind));
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QStringLiteral("Действие: ") + StockChange::actionText(kind));
        // The id is the action cast to int, so checkedId() in action() casts straight back; the
        // three actions must therefore stay distinct.
        m_actions->addButton(b, static_cast<int>(kind));
        choices->addWidget(b);
    }
    // A button is checked before the first preview at the end of the constructor, so action() has
    // a checked id to read from the start.
    m_actions->button(static_cast<int>(Action::BringIn))->setChecked(true);

    m_amount = new QLineEdit(QStringLiteral("10"));
    m_amount->setObjectName(QStringLiteral("AmountEdit"));
    m_amount->setAccessibleName(QStringLiteral("Количество"));
    m_change = new QPushButton(QStringLiteral("Изменить количество"));
    m_change->setObjectName(QStringLiteral("ChangeButton"));
    m_change->setDefault(true);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(m_amount, 1);
    amountRow->addWidget(m_change);
    m_result = new QLabel;
    m_result->setObjectName(QStringLiteral("ResultLabel"));
    m_result->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(choices);
    layout->addLayout(amountRow);
    layout->addWidget(m_result);
    // The dialog always takes its layout's size and can't be resized; a longer or shorter result
    // text resizes it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // idClicked fires only on user clicks, so a click both checks the action and refills the
    // amount with the suggestion for it.
    connect(m_actions, &QButtonGroup::idClicked, this, [this](int id) { choose(static_cast<Action>(id)); });
    connect(m_amount, &QLineEdit::textChanged, this, [this] { amountChanged(); });
    connect(m_change, &QPushButton::clicked, this, [this] { change(); });
    // Sets the result text and button state once before any article is shown; textChanged does not
    // fire for the initial text.
    amountChanged();
}

bool ChangeQuantityDialog::prepare() {
    Table& goods = m_ctx.goods;
    // eof means no current record: nothing is copied and the labels keep what they showed before.
    if (goods.eof())
        return false;
    // The code is kept apart from the cursor, so change() and done() reach this article even if
    // the shared list moves meanwhile.
    m_code = goods.field(ShopTables::Goods::code);
    m_name->setText(goods.field(ShopTables::Goods::name));
    m_group->setText(goods.field(ShopTables::Goods::group));
    m_stock->setText(goods.field(ShopTables::Goods::inStock));
    // The stock label has just changed, so the preview is recomputed for the kept action and
    // amount.
    amountChanged();
    m_amount->setFocus();
    // With the amount selected, the first key typed replaces it.
    m_amount->selectAll();
    return true;
}

bool ChangeQuantityDialog::run() {
    bool prepared = false;
    // Cleared first, so a code from an earlier opening can't outlive a failed preparation.
    m_code.clear();
    // The dialog opens only when runGuarded reports true and prepare() found a record.
    if (!runGuarded(m_prompt, [&] { prepared = prepare(); }) || !prepared) {
        // exec() is never reached here, so done() won't run; the filter is cleared here instead.
        m_ctx.goods.clearFilter();
        return false;
    }
    // Accepted comes only from change() after a successful apply; any other close yields Rejected.
    return exec() == QDialog::Accepted;
}

void ChangeQuantityDialog::choose(Action action) {
    m_actions->button(static_cast<int>(action))->setChecked(true);
    // The suggestion depends on the action and on the stock label's text, so switching actions
    // replaces the typed amount.
    m_amount->setText(StockChange::amountFor(action, m_stock->text()));
    amountChanged();
}

StockChange::Action ChangeQuantityDialog::action() const {
    return static_cast<Action>(m_actions->checkedId());
}

void ChangeQuantityDialog::amountChanged() {
    // The preview is worked out from the three texts alone and decides whether the button is
    // enabled.
    const auto preview = StockChange::preview(action(), m_stock->text(), m_amount->text());
    m_result->setText(preview.text);
    m_change->setEnabled(preview.allowed);
}

void ChangeQuantityDialog::change() {
    // change() is public, so a direct call obeys the same rule as the button's enabled state.
    if (!m_change->isEnabled())
        return;
    if (runGuarded(m_prompt, [this] { StockChange::apply(m_ctx, m_code, action(), m_amount->text()); }))
        accept();
}

void ChangeQuantityDialog::done(int result) {
    // The list shows every article again, whatever the warehouse's filter lists still read.
    // The article stays selected, also when the change took it out of the filtered list.
    runGuarded(m_prompt, [this] {
        m_ctx.goods.clearFilter();
        if (!m_code.isEmpty())
            m_ctx.goods.locate(ShopTables::Goods::code, m_code);
    });
    // Runs after the guarded work even when that work fails, so the dialog closes in every case.
    QDialog::done(result);
}

} // namespace helvant
