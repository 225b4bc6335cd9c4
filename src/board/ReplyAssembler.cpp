/*
 * Accumulates serial reads until one ends in CR, then returns all of it as a single reply.
 */
#include "board/ReplyAssembler.h"

#include "board/BoardFrame.h"

namespace helvant {

std::optional<QByteArray> ReplyAssembler::feed(const QByteArray& piece) {
    m_pending.append(piece);
    if (!m_pending.isEmpty() && m_pending.back() == BoardFrame::endOfReply) {
        QByteArray reply;
        reply.swap(m_pending);
        return reply;
    }
    // For example, 1030 pending bytes without a CR lose their first 6.
    if (m_pending.size() > maxPending)
        m_pending.remove(0, m_pending.size() - maxPending);
    return std::nullopt;
}

} // namespace helvant
