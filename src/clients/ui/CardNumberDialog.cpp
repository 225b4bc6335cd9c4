/*
 * Asks for the loyalty card number of the table's current client and stores it through
 * ClientRegistry::setCardNumber. The number is typed into the field, or put there by
 * putScannedCode while run holds the scanner on this screen. Apply or Enter calls apply, which
 * closes the dialog as accepted only when the registry reports the number stored.
 */
#include "clients/ui/CardNumberDialog.h"

#include "clients/ClientRegistry.h"
#include "core/AppContext.h"
#include "core/ui/ActiveScreenScope.h"
#include "core/ui/Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helvant {

CardNumberDialog::CardNumberDialog(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt) {
    setObjectName(QStringLiteral("TForm17"));
    setWindowTitle(QStringLiteral("Присвоить № Карты"));
    setModal(true);

    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("CardNumberEdit"));
    m_number->setAccessibleName(QStringLiteral("№ карты"));
    // The field takes no more characters than the registry stores for a card number.
    m_number->setMaxLength(ClientRegistry::cardNumberMaxLength);
    m_apply = new QPushButton(QStringLiteral("Применить"));
    m_apply->setObjectName(QStringLiteral("ApplyButton"));
    m_apply->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(m_number, 1);
    row->addWidget(m_apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите № Карты")));
    layout->addLayout(row);

    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
}

bool CardNumberDialog::run() {
    // The scope lives until run returns, so the scanner knows this screen as active only while
    // exec is running.
    ActiveScreenScope scanner(m_ctx, screenCode);
    m_number->setFocus();
    // The field keeps the text of its last use; selecting it makes typing or a scan replace that
    // text.
    m_number->selectAll();
    return exec() == QDialog::Accepted;
}

void CardNumberDialog::putScannedCode(const QString& code) {
    m_number->setText(code);
}

void CardNumberDialog::apply() {
    // An error while storing goes to runGuarded with m_prompt. accept is then skipped, so the
    // dialog stays open with the text, just as it does when setCardNumber returns false.
    runGuarded(m_prompt, [this] {
        if (ClientRegistry::setCardNumber(m_ctx.clients, m_number->text()))
            accept();
    });
}

} // namespace helvant
