#include "board/BoardRequester.h"

#include "board/BoardLink.h"

namespace helvant {

std::optional<QString> BoardLinkRequester::request(const QString& command) {
    m_link.setCurrentCommand(command);
    m_link.setAwaitingAnswer(true);
    if (!m_link.sendFrame())
        return std::nullopt;
    if (!m_link.waitAnswer())
        return std::nullopt;
    return m_link.boardAnswer();
}

} // namespace helvant
