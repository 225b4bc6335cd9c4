#include "journal/ui/JournalUpdateDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace helvant {

JournalUpdateDialog::JournalUpdateDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TForm23"));
    setWindowTitle(QStringLiteral("Внимание!"));
    setModal(false);

    auto* text = new QLabel(QStringLiteral("Обновление журнала, ожидайте"), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setFont(QFont(QStringLiteral("Tahoma"), 12));
    text->setAlignment(Qt::AlignCenter);
    m_percent = new QLabel(QStringLiteral("0%"), this);
    m_percent->setObjectName(QStringLiteral("Label2"));
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(2);
    layout->addWidget(text);
    layout->addWidget(m_percent);
    layout->addWidget(m_bar);
    // 255 × 88 by design; wider when the font needs it, so the text is never cut.
    setFixedSize(std::max(255, layout->sizeHint().width()), std::max(88, layout->sizeHint().height()));

    // Each tick adds one date; with no pause between dates the work takes as long as the
    // database needs, and the window still paints between them.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(0);
}

void JournalUpdateDialog::showPercent(int percent) {
    m_percent->setText(QStringLiteral("%1%").arg(percent));
    m_bar->setValue(percent);
}

} // namespace helvant
