/*
 * set stores a nonempty command the optional acceptor allows, replacing any older one; take
 * returns it and empties the slot.
 */
#include "core/PendingCommand.h"

namespace helvant {

bool PendingCommand::set(const QString& command) {
    if (command.isEmpty() || (m_accepts && !m_accepts(command)))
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
