#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace helvant {

// "Необходимо заменить лампы!": which beds need new lamps and whom to call. The button unlocks
// after ten seconds so the warning is read, not clicked away.
class LampWarningDialog : public QDialog {
    Q_OBJECT
public:
    explicit LampWarningDialog(QWidget* parent = nullptr);

    void setWarning(const QString& text);
    void setDealer(const QString& phone, const QString& address);
    // One second of the countdown; public so tests drive it.
    void tick();

    QPushButton* continueButton() const { return m_button; }
    QTimer* timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitHeight();

    QLabel* m_text;
    QLabel* m_phone;
    QLabel* m_address;
    QPushButton* m_button;
    QTimer* m_timer;
    int m_counter = 9;
};

} // namespace helvant
