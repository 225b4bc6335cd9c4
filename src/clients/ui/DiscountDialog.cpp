/*
 * Sets a personal discount for the table's current client. prepare remembers the record with a
 * mark and shows the client's label and the discount for editing. apply passes the typed text and
 * that mark to ClientRegistry::setPersonalDiscount inside runGuardedWrite. The Apply button
 * follows whether ClientRegistry::personalDiscount accepts the text. When another station changed
 * the client, prepare runs again on the stored values; when the client was deleted, the dialog
 * closes as rejected.
 */
#include "clients/ui/DiscountDialog.h"

#include "clients/ClientRegistry.h"
#include "core/AppContext.h"
#include "core/ui/Guard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helvant {

DiscountDialog::DiscountDialog(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt) {
    setObjectName(QStringLiteral("TForm13"));
    setWindowTitle(QStringLiteral("Установить скидку для клиента "));
    setModal(true);

    m_client = new QLabel;
    m_client->setObjectName(QStringLiteral("ClientLabel"));
    m_discount = new QLineEdit;
    m_discount->setObjectName(QStringLiteral("DiscountEdit"));
    m_discount->setAccessibleName(QStringLiteral("Скидка, %"));
    // Five characters hold a value such as 79,99.
    m_discount->setMaxLength(5);
    m_discount->setToolTip(QStringLiteral(" < 80, пример: 7,3"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Клиент")), 0, 0);
    grid->addWidget(m_client, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Скидка, %")), 1, 0);
    grid->addWidget(m_discount, 1, 1);

    m_apply = new QPushButton(QStringLiteral("Применить"));
    m_apply->setObjectName(QStringLiteral("ApplyButton"));
    m_apply->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"));
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Every edit checks the text again, so Apply is enabled only while the text parses as a
    // discount.
    connect(m_discount, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_apply->setEnabled(ClientRegistry::personalDiscount(text).has_value());
    });
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DiscountDialog::prepare() {
    m_shown = m_ctx.clients.mark();
    m_client->setText(ClientRegistry::currentLabel(m_ctx.clients));
    m_discount->setText(ClientRegistry::discountForEditing(m_ctx.clients));
    // The button is set here as well, without relying on textChanged from setText.
    m_apply->setEnabled(ClientRegistry::personalDiscount(m_discount->text()).has_value());
}

bool DiscountDialog::run() {
    prepare();
    m_discount->setFocus();
    m_discount->selectAll();
    return exec() == QDialog::Accepted;
}

void DiscountDialog::apply() {
    const DataError::Stale stale =
        runGuardedWrite(m_prompt, [this] {
            // A false result from setPersonalDiscount leaves the dialog open with the typed text.
            if (ClientRegistry::setPersonalDiscount(m_ctx.clients, m_discount->text(), m_shown))
                accept();
        }).stale;
    // Another station changed the client meanwhile: his discount as stored now is shown, or the
    // dialog goes when he was deleted.
    if (stale == DataError::Stale::Deleted)
        reject();
    else if (stale == DataError::Stale::Changed)
        runGuarded(m_prompt, [this] {
            // The record is read again only when the cursor still stands on the marked row;
            // otherwise the dialog closes as rejected.
            if (m_ctx.clients.eof() || m_ctx.clients.rowId() != m_shown->rowId)
                return reject();
            prepare();
        });
}

} // namespace helvant
