/*
 * Builds a fixed 306 × 66 panel of absolutely placed child widgets for one bed. It turns button
 * clicks and a double click on the next-booking label into signals that carry the bed number.
 * showPrices and showDisplay copy texts and states that BedPriceRow and BedDisplay already hold.
 * The window labels stay hidden until a price row enables them. Every child is parented to the
 * panel or to its price row, so Qt deletes them together with the panel.
 */
#include "beds/ui/BedPanel.h"

#include "beds/BedPoll.h"
#include "beds/BedPriceTable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace helvant {

namespace {

// Labels placed by a layout get an empty rectangle; the layout sets their real geometry.
QLabel* label(QWidget* parent, const QString& text, const QString& name, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

} // namespace

BedPanel::BedPanel(int bed, QWidget* parent) : QFrame(parent), m_bed(bed) {
    setObjectName(QStringLiteral("BedPanel%1").arg(bed));
    setFrameShape(QFrame::StyledPanel);
    // The child geometries below are laid out to fit inside this size; for example, the progress
    // bar starts at x 150 and is 152 wide, so it ends at 302.
    setFixedSize(306, 66);

    auto* number =
        label(this, QStringLiteral("№%1").arg(bed), QStringLiteral("NumberBox"), QRect(2, 2, 44, 40));
    QFont big(QStringLiteral("Tahoma"), 15);
    big.setBold(true);
    number->setFont(big);
    number->setAlignment(Qt::AlignCenter);

    m_client =
        label(this, QStringLiteral("Не выбран клиент"), QStringLiteral("ClientLabel"), QRect(50, 1, 150, 14));
    // The price row takes the room its caption needs in the font at hand, up to the window labels.
    auto* priceRow = new QWidget(this);
    priceRow->setObjectName(QStringLiteral("PriceRow"));
    priceRow->setGeometry(50, 15, 152, 14);
    // The caption and the currency take a fixed width and the price stretches into what remains of
    // the row's 152 pixels.
    auto* row = new QHBoxLayout(priceRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* caption = label(priceRow, QStringLiteral("Цена минуты:"), QStringLiteral("PriceCaption"), QRect());
    m_price = label(priceRow, QStringLiteral("0"), QStringLiteral("PriceLabel"), QRect());
    m_currency = label(priceRow, QStringLiteral("руб."), QStringLiteral("CurrencyLabel"), QRect());
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_currency->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(caption);
    row->addWidget(m_price, 1);
    row->addWidget(m_currency);
    m_window =
        label(this, QStringLiteral("9:00 - 12:00"), QStringLiteral("WindowLabel"), QRect(204, 1, 100, 14));
    m_windowPrice =
        label(this, QStringLiteral("руб."), QStringLiteral("WindowPriceLabel"), QRect(204, 15, 100, 14));
    // Hidden until showPrices meets a row with the window enabled.
    m_window->hide();
    m_windowPrice->hide();
    m_nextBooking = label(this, QStringLiteral("На сегодня записей нет"), QStringLiteral("NextBookingLabel"),
                          QRect(50, 29, 254, 14));
    // Lets eventFilter see the double click on this label.
    m_nextBooking->installEventFilter(this);

    m_start = new QPushButton(QStringLiteral("Старт загара"), this);
    m_start->setObjectName(QStringLiteral("StartButton"));
    m_start->setAccessibleName(QStringLiteral("Старт загара, солярий №%1").arg(bed));
    m_start->setGeometry(2, 44, 100, 20);
    // Both buttons stay disabled until a BedDisplay enables them.
    m_start->setEnabled(false);
    m_reset = new QPushButton(QStringLiteral("Сброс"), this);
    m_reset->setObjectName(QStringLiteral("ResetButton"));
    m_reset->setAccessibleName(QStringLiteral("Сброс, солярий №%1").arg(bed));
    m_reset->setGeometry(104, 44, 44, 20);
    m_reset->setEnabled(false);
    m_countdown = label(this, QStringLiteral("0:00 из 0 минут"), QStringLiteral("CountdownLabel"),
                        QRect(150, 43, 152, 12));
    m_countdown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setGeometry(150, 56, 152, 8);
    // showDisplay clamps any progress into this 0..100 range before setting it.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: aqua; }"));

    // The lambdas add the panel's bed number, so one handler can serve every panel.
    connect(m_start, &QPushButton::clicked, this, [this] { emit startClicked(m_bed); });
    connect(m_reset, &QPushButton::clicked, this, [this] { emit resetClicked(m_bed); });
}

void BedPanel::showPrices(const BedPriceRow& row, const QString& currencyWord) {
    m_price->setText(row.pricePerMinute);
    const BedPanelWindowTexts texts = bedPanelWindowTexts(row, currencyWord);
    m_window->setVisible(row.windowEnabled);
    m_windowPrice->setVisible(row.windowEnabled);
    // When the window is disabled, the hidden labels keep their previous texts.
    if (row.windowEnabled) {
        m_window->setText(texts.window);
        m_windowPrice->setText(texts.price);
    }
}

void BedPanel::showDisplay(const BedDisplay& display) {
    m_start->setText(display.startCaption);
    m_start->setEnabled(display.startEnabled);
    m_reset->setEnabled(display.resetEnabled);
    m_countdown->setText(display.countdown);
    m_progress->setValue(std::clamp(display.progress, 0, 100));
}

void BedPanel::setClientLabel(const QString& label) {
    m_client->setText(label);
}

void BedPanel::setNextBooking(const QString& text) {
    m_nextBooking->setText(text);
}

QString BedPanel::nextBooking() const {
    return m_nextBooking->text();
}

bool BedPanel::eventFilter(QObject* watched, QEvent* event) {
    // The double click is consumed here; every other event goes on to QFrame.
    if (watched == m_nextBooking && event->type() == QEvent::MouseButtonDblClick) {
        emit nextBookingDoubleClicked(m_bed);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace helvant
