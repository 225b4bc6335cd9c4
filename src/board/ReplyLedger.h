#pragma once

#include <QtGlobal>

#include <deque>
#include <optional>

namespace helvant {

// Matches the board's replies to the frames sent, in order. Replies carry no bed number, so a
// reply is taken as the answer to the oldest frame still owed one. Every frame sent owes one
// reply; a request sent three times owes three, and once its answer is taken the replies it
// still owes are dropped when they come, so a late reply never answers the next request. A debt
// older than maxOwedMs is forgotten: a board that answers at all answers well within it.
class ReplyLedger {
public:
    static constexpr qint64 maxOwedMs = 300;

    // A frame of request went out at nowMs.
    void sent(quint64 request, qint64 nowMs);
    // replies replies came together at nowMs (one read can hold several): the request the first
    // of them answers, or nothing when no frame is owed a reply. Each pays one frame's debt.
    std::optional<quint64> replyCame(qint64 nowMs, int replies = 1);
    // Replies still owed (after forgetting those older than the bound at nowMs).
    int owed(qint64 nowMs);
    void clear() { m_owed.clear(); }

private:
    void forget(qint64 nowMs);

    struct Owed {
        quint64 request;
        qint64 sentMs;
    };
    std::deque<Owed> m_owed;
};

} // namespace helvant
