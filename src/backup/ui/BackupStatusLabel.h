#pragma once

#include <QLabel>

namespace helvant {

struct BackupOutcome;

// The status bar's backup panel: the time of the last good backup, or what went wrong with the
// last attempt (once, in place, until the next attempt; never a message box that stops the work).
class BackupStatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit BackupStatusLabel(QWidget* parent = nullptr);
    void showOutcome(const BackupOutcome& outcome);
    // A backup's check runs.
    void showChecking();

private:
    void showText(const QString& text, const QString& tip);

    static constexpr int kWidth = 320;
};

} // namespace helvant
