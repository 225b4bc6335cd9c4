/*
 * Lets the user cancel the session last sold on a bed and shows the refund it gives. run asks
 * SessionCancel::offer for the bed and returns false without showing anything when there is no
 * offer; otherwise fill copies the offer into m_offer and the value labels, and the dialog runs
 * modally. The button stays disabled until a non-blank reason is typed and an offer is held.
 * cancelSession hands the offer, the chosen cooling minutes and the reason to
 * SessionCancel::cancelSession through runGuarded and closes the dialog as accepted only when that
 * call completes.
 */
#include "beds/ui/CancelDialog.h"

#include "core/AppContext.h"
#include "core/ValueText.h"
#include "core/ui/Guard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helvant {

namespace {

// Button caption while no reason is typed; reasonChanged swaps it for the next caption once a
// reason is given.
const QString kEnterReason = QStringLiteral("Введите причину");
const QString kCancelSession = QStringLiteral("Отменить сеанс загара");

// Bold label for a value filled from the offer; the object name lets callers and tests find each
// label.
QLabel* valueLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

// A fixed-size modal dialog with only a title and a close button.
CancelDialog::CancelDialog(AppContext& ctx, BoardRequester& board, Prompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint),
      m_ctx(ctx), m_board(board), m_prompt(prompt) {
    setObjectName(QStringLiteral("TForm7"));
    setModal(true);

    m_client = valueLabel("ClientLabel");
    m_date = valueLabel("DateLabel");
    m_sale = valueLabel("SaleLabel");
    m_cost = valueLabel("CostLabel");
    m_minutes = valueLabel("MinutesLabel");
    m_left = valueLabel("LeftLabel");
    m_refund = valueLabel("RefundLabel");
    m_cooling = new QComboBox;
    m_cooling->setObjectName(QStringLiteral("CoolingBox"));
    // Each item carries its minute count as item data, so fill selects the preset with findData
    // and cancelSession reads the chosen minutes back from currentData.
    for (int minutes = 0; minutes <= SessionCancel::maxCoolingMinutes; ++minutes)
        m_cooling->addItem(QString::number(minutes), minutes);
    m_reason = new QLineEdit;
    m_reason->setObjectName(QStringLiteral("ReasonEdit"));
    m_reason->setAccessibleName(QStringLiteral("Причина отмены"));
    m_button = new QPushButton(kEnterReason);
    m_button->setObjectName(QStringLiteral("CancelButton"));
    // Starts disabled: no reason is typed yet and no offer is held.
    m_button->setEnabled(false);
    // As the default button, Enter in the reason field presses it, though only while it is
    // enabled.
    m_button->setDefault(true);

    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* value, const QString& unit = {}) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(value, row, 1);
        if (!unit.isEmpty())
            grid->addWidget(new QLabel(unit), row, 2);
        ++row;
    };
    addRow(QStringLiteral("Клиент:"), m_client);
    addRow(QStringLiteral("Дата продажи:"), m_date);
    addRow(QStringLiteral("№ продажи:"), m_sale);
    addRow(QStringLiteral("Стоимость загара:"), m_cost, QStringLiteral("рублей"));
    addRow(QStringLiteral("Выставлено:"), m_minutes, QStringLiteral("минут"));
    addRow(QStringLiteral("Осталось:"), m_left, QStringLiteral("минут"));
    addRow(QStringLiteral("Вернуть:"), m_refund, QStringLiteral("рублей"));
    addRow(QStringLiteral("Время охлаждения:"), m_cooling, QStringLiteral("минут"));
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(QStringLiteral("Отменить сеанс загара и вернуть деньги?"));
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    layout->addWidget(question);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Причина отмены сеанса:")));
    layout->addWidget(m_reason);
    layout->addWidget(m_button);
    setMinimumWidth(380);
    // The dialog takes the size its layout asks for, at least 380 wide, and cannot be resized by
    // the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_reason, &QLineEdit::textChanged, this, &CancelDialog::reasonChanged);
    connect(m_button, &QPushButton::clicked, this, &CancelDialog::cancelSession);
}

// m_offer is stored before the labels are set because reasonChanged, called at the end, reads it
// to enable the button.
void CancelDialog::fill(const CancelOffer& offer) {
    m_offer = offer;
    setWindowTitle(QStringLiteral("Солярий №") + QString::number(offer.bed));
    m_client->setText(offer.client);
    m_date->setText(offer.saleDate);
    m_sale->setText(offer.saleNumber);
    m_cost->setText(formatAmount(offer.cost));
    m_minutes->setText(ValueText::wholeText(offer.minutesSold));
    m_left->setText(ValueText::wholeText(offer.minutesLeft));
    // The general form shows at most 15 significant digits; the stored refund is not rounded.
    m_refund->setText(formatAmount(offer.refund));
    // findData returns -1 when the preset is outside 0 to maxCoolingMinutes, and that index leaves
    // the box with no current item.
    m_cooling->setCurrentIndex(m_cooling->findData(offer.presetCoolingMinutes));
    // The reason field is not cleared, so a reason kept from an earlier use can enable the button
    // at once.
    reasonChanged();
}

bool CancelDialog::run(int bed) {
    const auto offer = SessionCancel::offer(m_ctx, bed);
    if (!offer)
        return false;
    fill(*offer);
    m_reason->setFocus();
    return exec() == QDialog::Accepted;
}

// A reason made only of spaces counts as empty, so the button stays disabled and asks for a
// reason.
void CancelDialog::reasonChanged() {
    const bool given = !m_reason->text().trimmed().isEmpty();
    m_button->setEnabled(given && m_offer.has_value());
    m_button->setText(given ? kCancelSession : kEnterReason);
}

// Checks the offer and the reason again because this method is public and can be called without
// the button. When runGuarded reports that the body did not finish, the dialog stays open for
// another attempt.
void CancelDialog::cancelSession() {
    if (!m_offer || m_reason->text().trimmed().isEmpty())
        return;
    const bool done = runGuarded(m_prompt, [&] {
        SessionCancel::cancelSession(m_ctx, m_board, *m_offer, m_cooling->currentData().toInt(),
                                     m_reason->text());
    });
    if (done)
        accept();
}

} // namespace helvant
