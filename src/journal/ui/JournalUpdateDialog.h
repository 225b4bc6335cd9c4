#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace helvant {

// The small window shown while the journal's coming days are added. Not modal: the main
// window stays usable. Its timer drives the generation, one date per tick.
class JournalUpdateDialog : public QDialog {
    Q_OBJECT
public:
    explicit JournalUpdateDialog(QWidget* parent = nullptr);

    // Shows the percentage on the bar and as "p%".
    void showPercent(int percent);

    QTimer* timer() const { return m_timer; }
    QLabel* percentLabel() const { return m_percent; }
    QProgressBar* progressBar() const { return m_bar; }

private:
    QLabel* m_percent;
    QProgressBar* m_bar;
    QTimer* m_timer;
};

} // namespace helvant
