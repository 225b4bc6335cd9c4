#include "board/ReplyLedger.h"

namespace helvant {

void ReplyLedger::sent(quint64 request, qint64 nowMs) {
    m_owed.push_back({request, nowMs});
}

std::optional<quint64> ReplyLedger::replyCame(qint64 nowMs, int replies) {
    forget(nowMs);
    if (m_owed.empty())
        return std::nullopt;
    const quint64 request = m_owed.front().request;
    for (int i = 0; i < replies && !m_owed.empty(); ++i)
        m_owed.pop_front();
    return request;
}

int ReplyLedger::owed(qint64 nowMs) {
    forget(nowMs);
    return static_cast<int>(m_owed.size());
}

void ReplyLedger::forget(qint64 nowMs) {
    while (!m_owed.empty() && nowMs - m_owed.front().sentMs > maxOwedMs)
        m_owed.pop_front();
}

} // namespace helvant
