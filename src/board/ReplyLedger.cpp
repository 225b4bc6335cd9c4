#include "board/ReplyLedger.h"

#include <algorithm>

namespace helvant {

void ReplyLedger::sent(quint64 request, qint64 nowMs) {
    // Replies may wait unread that came since the link last read: a frame sent first (the resend
    // of a request held up with the link) leaves their debts as they were.
    forget(m_lastReadMs);
    m_owed.push_back({request, nowMs});
}

std::vector<std::optional<quint64>> ReplyLedger::repliesCame(qint64 nowMs, int replies) {
    // The replies came at some time since the link last read.
    forget(m_lastReadMs);
    m_lastReadMs = nowMs;
    std::vector<std::optional<quint64>> requests;
    for (int i = 0; i < replies; ++i) {
        if (m_owed.empty()) {
            requests.emplace_back();
            continue;
        }
        requests.emplace_back(m_owed.front().request);
        m_owed.pop_front();
    }
    return requests;
}

std::optional<quint64> ReplyLedger::replyCame(qint64 nowMs, int replies) {
    const auto requests = repliesCame(nowMs, replies);
    return requests.empty() ? std::nullopt : requests.front();
}

int ReplyLedger::owed(qint64 nowMs) const {
    return static_cast<int>(
        std::ranges::count_if(m_owed, [&](const Owed& o) { return nowMs - o.sentMs <= maxOwedMs; }));
}

void ReplyLedger::forget(qint64 nowMs) {
    while (!m_owed.empty() && nowMs - m_owed.front().sentMs > maxOwedMs)
        m_owed.pop_front();
}

} // namespace helvant
