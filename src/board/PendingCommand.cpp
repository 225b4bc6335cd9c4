/*
 * Holds at most one sendable command: set() replaces it after the check, and take() hands it out
 * and empties the slot.
 */
#include "board/PendingCommand.h"

#include "board/BoardFrame.h"

namespace helvant {

bool PendingCommand::set(const QString& command) {
    if (!BoardFrame::isSendable(command))
        return false;
    m_command = command;
    return true;
}

QString PendingCommand::take() {
    QString command;
    command.swap(m_command);
    return command;
}

} // namespace helvant
