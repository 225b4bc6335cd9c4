/*
 * Dialog for adding a goods group by name. Every name change asks GoodsCatalogue for the add
 * button's caption and state, first in the constructor so the button never shows blank. add stores
 * the group in the context's group table, then emits groupAdded so the lists offering groups can
 * take it, and empties the field.
 */
#include "shop/ui/AddGroupDialog.h"

#include "core/AppContext.h"
#include "core/ui/Guard.h"
#include "shop/GoodsCatalogue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helvant {

AddGroupDialog::AddGroupDialog(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt) {
    setObjectName(QStringLiteral("TForm20"));
    setWindowTitle(QStringLiteral("Добавить группу товаров"));
    setModal(true);

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("NameEdit"));
    m_name->setMinimumWidth(300);
    m_add = new QPushButton;
    m_add->setObjectName(QStringLiteral("AddButton"));
    m_add->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Название группы товаров:"));
    caption->setBuddy(m_name);
    layout->addWidget(caption);
    layout->addWidget(m_name);
    layout->addWidget(m_add);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_name, &QLineEdit::textChanged, this, [this] { nameChanged(); });
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
    // Without this call the button would have no caption until the first keystroke.
    nameChanged();
}

void AddGroupDialog::prepare() {
    m_name->clear();
    nameChanged();
    m_name->setFocus();
}

void AddGroupDialog::run() {
    prepare();
    exec();
}

void AddGroupDialog::nameChanged() {
    runGuarded(m_prompt, [this] {
        const ButtonState state = GoodsCatalogue::addGroupButton(m_ctx.db, m_name->text());
        m_add->setText(state.caption);
        m_add->setEnabled(state.enabled);
    });
}

void AddGroupDialog::add() {
    if (!m_add->isEnabled())
        return;
    // The name is copied because the field is cleared after the signal is emitted.
    const QString name = m_name->text();
    if (!runGuarded(m_prompt, [&] { GoodsCatalogue::addGroup(m_ctx.goodsGroups, name); }))
        return;
    emit groupAdded(name);
    // Clearing fires nameChanged, which sets the button for an empty name; the next two lines then
    // override it with a disabled "Добавлено" until typing starts again.
    m_name->clear();
    m_add->setText(QStringLiteral("Добавлено"));
    m_add->setEnabled(false);
}

} // namespace helvant
