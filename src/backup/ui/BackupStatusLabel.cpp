#include "backup/ui/BackupStatusLabel.h"

#include "backup/BackupJob.h"
#include "core/ValueText.h"

namespace helvant {

BackupStatusLabel::BackupStatusLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("BackupStatus"));
    setFixedWidth(kWidth);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
}

void BackupStatusLabel::showChecking() {
    setStyleSheet(QString());
    // The tip keeps naming the last good backup meanwhile.
    showText(QStringLiteral("Резервная копия: проверяется"), toolTip());
}

void BackupStatusLabel::showText(const QString& text, const QString& tip) {
    // A long path would push the other panels away: the panel shows what fits, the tip all of it.
    setText(fontMetrics().elidedText(text, Qt::ElideRight, kWidth - 8));
    setToolTip(tip);
}

void BackupStatusLabel::showOutcome(const BackupOutcome& outcome) {
    QString text;
    if (outcome.ok) {
        text = QStringLiteral("Резервная копия: %1").arg(ValueText::dateTimeText(outcome.time));
        setStyleSheet(QString());
    } else {
        text = outcome.message;
        setStyleSheet(QStringLiteral("color: #b00000;"));
    }
    showText(text, outcome.ok ? outcome.path : outcome.message);
}

} // namespace helvant
