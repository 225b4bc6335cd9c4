/*
 * Shows a modal lamp warning whose continue button unlocks only after a countdown. The setters
 * fill the warning and dealer labels and grow the fixed height to fit their wrapped text at the
 * fixed width. Each time the dialog is shown, showEvent resets the counter and button and starts a
 * one-second timer; tick counts down on the button and, on the tenth tick, stops the timer and
 * enables the button, which accepts the dialog.
 */
#include "beds/ui/LampWarningDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace helvant {

namespace {

// The designed size; the dialog grows taller when its texts need more room in the font at hand.
constexpr int kWidth = 560;
// The dialog never gets shorter than this height, whatever its texts need.
constexpr int kHeight = 128;

} // namespace

LampWarningDialog::LampWarningDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TForm14"));
    setWindowTitle(QStringLiteral("Необходимо заменить лампы!"));
    // Fixes both sizes; fitHeight later changes only the height.
    setFixedSize(kWidth, kHeight);
    setModal(true);

    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("Label1"));
    m_text->setStyleSheet(QStringLiteral("color: red;"));
    m_text->setFont(QFont(QStringLiteral("Tahoma"), 10));
    m_text->setWordWrap(true);
    m_phone = new QLabel;
    m_phone->setObjectName(QStringLiteral("PhoneLabel"));
    m_address = new QLabel;
    m_address->setObjectName(QStringLiteral("AddressLabel"));
    m_address->setWordWrap(true);
    // The button shows the full ten seconds before the first tick.
    m_button = new QPushButton(QStringLiteral("10"));
    m_button->setObjectName(QStringLiteral("Button1"));
    m_button->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_text, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Вы можете обратиться к своему дилеру")), 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("позвонив по телефону:")), 2, 0);
    grid->addWidget(m_phone, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("или можете обратиться по адресу:")), 3, 0);
    grid->addWidget(m_address, 3, 1);
    grid->addWidget(m_button, 4, 1, Qt::AlignRight);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // One tick per second, so the counter counts down in seconds.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &LampWarningDialog::tick);
    connect(m_button, &QPushButton::clicked, this, &QDialog::accept);
}

void LampWarningDialog::setWarning(const QString& text) {
    m_text->setText(text);
    fitHeight();
}

void LampWarningDialog::setDealer(const QString& phone, const QString& address) {
    m_phone->setText(phone);
    m_address->setText(address);
    fitHeight();
}

// Computes the height the grid layout needs at the fixed width, for example for a long wrapped
// warning, and keeps the larger of that and the designed height.
void LampWarningDialog::fitHeight() {
    // Still not resizable by the user: only the texts decide the height.
    setFixedHeight(std::max(kHeight, layout()->totalHeightForWidth(kWidth)));
}

// Every showing starts a full countdown again, even when the dialog was closed and is reopened.
void LampWarningDialog::showEvent(QShowEvent* event) {
    m_counter = 9;
    m_button->setText(QStringLiteral("10"));
    m_button->setEnabled(false);
    m_timer->start();
    QDialog::showEvent(event);
}

// With the counter at 9 the first nine ticks show 9 down to 1 and disable the button; the tenth
// tick finds 0, stops the timer and enables the button.
void LampWarningDialog::tick() {
    if (m_counter != 0) {
        m_button->setEnabled(false);
        m_button->setText(QStringLiteral("Продолжить работу (%1)").arg(m_counter));
        --m_counter;
        return;
    }
    m_timer->stop();
    m_button->setText(QStringLiteral("Продолжить работу"));
    m_button->setEnabled(true);
}

} // namespace helvant
