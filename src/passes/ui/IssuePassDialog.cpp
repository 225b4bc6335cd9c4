/*
 * Shows a chosen pass offer and asks for the pass card's number, typed in or put there by the
 * scanner. Every change of the number runs checkNumber, which asks PassIssue about the number and
 * enables Add only when it is free; the caption changes when the number is taken. openFor marks
 * this screen active for the scanner while the dialog runs, fills the labels through prepare and
 * reports whether a pass was staged. add issues the pass, emits passAdded and accepts the dialog.
 */
#include "passes/ui/IssuePassDialog.h"

#include "core/AppContext.h"
#include "core/Decimal.h"
#include "core/ui/ActiveScreenScope.h"
#include "core/ui/Guard.h"
#include "passes/PassIssue.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helvant {

namespace {

// A read-only value whose text can still be selected with the mouse.
QLabel* valueLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

IssuePassDialog::IssuePassDialog(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_prompt(prompt) {
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("Добавить абонемент"));
    setModal(true);

    m_client = valueLabel("ClientLabel");
    m_name = valueLabel("PassNameLabel");
    m_minutes = valueLabel("MinutesLabel");
    m_beds = valueLabel("BedsLabel");
    m_months = valueLabel("MonthsLabel");
    m_price = valueLabel("PriceLabel");
    m_discounted = valueLabel("DiscountedPriceLabel");
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("NumberEdit"));

    m_add = new QPushButton(PassIssue::numberTakenText);
    m_add->setObjectName(QStringLiteral("AddButton"));
    // Wide enough for the longer caption, so the dialog keeps its size while the number is typed.
    m_add->setMinimumWidth(m_add->sizeHint().width());
    m_add->setText(PassIssue::addText);
    m_add->setDefault(true);
    // Stays off until checkNumber finds a free number.
    m_add->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Клиент:"), m_client);
    form->addRow(QStringLiteral("Абонемент:"), m_name);
    form->addRow(QStringLiteral("Количество минут:"), m_minutes);
    form->addRow(QStringLiteral("Солярии:"), m_beds);
    form->addRow(QStringLiteral("Время действия:"), m_months);
    form->addRow(QStringLiteral("Стоимость:"), m_price);
    form->addRow(QStringLiteral("Со скидкой:"), m_discounted);
    form->addRow(QStringLiteral("№ абонемента:"), m_number);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_add, 0, Qt::AlignRight);
    // The dialog grows with long offer texts but never shrinks below what its contents need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(m_number, &QLineEdit::textChanged, this, [this] { checkNumber(); });
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });
}

void IssuePassDialog::prepare(const PassOffer& offer) {
    m_offer = offer;
    m_client->setText(offer.clientLabel);
    m_name->setText(offer.name);
    m_minutes->setText(offer.minutes);
    m_beds->setText(offer.beds);
    m_months->setText(PassIssue::monthsText(offer.months));
    m_price->setText(offer.price);
    // The discounted price is the only value formatted here; the offer carries the others as text.
    m_discounted->setText(formatAmount(offer.discountedPrice));
    // Clearing emits textChanged only when there was text, so checkNumber is also called directly
    // to check the empty field.
    m_number->clear();
    checkNumber();
}

bool IssuePassDialog::openFor(const PassOffer& offer) {
    // The scope lives until openFor returns, which covers the whole modal exec.
    const ActiveScreenScope scanner(m_ctx, screenCode);
    prepare(offer);
    m_number->setFocus();
    return exec() == QDialog::Accepted;
}

void IssuePassDialog::putScannedCode(const QString& code) {
    // setText emits textChanged, so a scanned code is checked just like a typed one.
    m_number->setText(code);
}

void IssuePassDialog::checkNumber() {
    // Disabled first, so if the check throws, the guard leaves Add off.
    m_add->setEnabled(false);
    runGuarded(m_prompt, [this] {
        const auto check = PassIssue::checkPassNumber(m_ctx.db, m_number->text());
        m_add->setText(check == PassIssue::NumberCheck::Taken ? PassIssue::numberTakenText
                                                              : PassIssue::addText);
        // Only Free enables Add; Taken also switches the caption.
        m_add->setEnabled(check == PassIssue::NumberCheck::Free);
    });
}

void IssuePassDialog::add() {
    runGuarded(m_prompt, [this] {
        const QString number = m_number->text();
        // If issuePass throws, the guard shows the error and neither the signal nor accept
        // happens, so the dialog stays open for another number.
        PassIssue::issuePass(m_ctx.db, m_offer, number);
        emit passAdded(number);
        accept();
    });
}

} // namespace helvant
