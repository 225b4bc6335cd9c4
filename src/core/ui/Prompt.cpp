/*
 * Shows the program's yes/no questions, errors and notices as standard Qt message boxes over the
 * parent widget, all under one shared caption.
 */
#include "core/ui/Prompt.h"

#include <QMessageBox>

namespace helvant {

namespace {
const QString kCaption = QStringLiteral("Внимание!");
}

bool MessageBoxPrompt::askYesNo(const QString& text) {
    // No is the default button, so pressing Enter alone declines; the result is true only when Yes
    // was chosen.
    return QMessageBox::question(m_parent, kCaption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxPrompt::showError(const QString& text) {
    QMessageBox::warning(m_parent, kCaption, text);
}

void MessageBoxPrompt::showInfo(const QString& text) {
    QMessageBox::information(m_parent, kCaption, text);
}

} // namespace helvant
