/*
 * Declares BedPanel, a framed widget for one bed that shows its prices, client, next booking and
 * session display. It reports its buttons and a double click on the next-booking label through
 * signals carrying its fixed bed number. It exposes several child widgets so that other code can
 * register or style them.
 */
#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace helvant {

struct BedDisplay;
struct BedPriceRow;

// One bed in the bed column: price, client, next booking, session state and its buttons.
class BedPanel : public QFrame {
    Q_OBJECT
public:
    explicit BedPanel(int bed, QWidget* parent = nullptr);

    int bed() const { return m_bed; }
    void showPrices(const BedPriceRow& row, const QString& currencyWord);
    void showDisplay(const BedDisplay& display);
    void setClientLabel(const QString& label);
    void setNextBooking(const QString& text);
    QString nextBooking() const;

    // Exposed so that the owner can register these labels, as BedColumn does with CurrencyLabels.
    QLabel* currencyLabel() const { return m_currency; }
    QLabel* windowPriceLabel() const { return m_windowPrice; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* resetButton() const { return m_reset; }
    QLabel* countdownLabel() const { return m_countdown; }
    QProgressBar* progressBar() const { return m_progress; }

signals:
    // Each signal carries the bed number given at construction.
    void startClicked(int bed);
    void resetClicked(int bed);
    void nextBookingDoubleClicked(int bed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_bed;
    QLabel* m_client;
    QLabel* m_price;
    QLabel* m_currency;
    QLabel* m_window;
    QLabel* m_windowPrice;
    QLabel* m_nextBooking;
    QPushButton* m_start;
    QPushButton* m_reset;
    QLabel* m_countdown;
    QProgressBar* m_progress;
};

} // namespace helvant
