#pragma once

#include <QtGlobal>

#include <deque>
#include <optional>
#include <vector>

namespace helvant {

// Matches the board's replies to the frames sent, in order. Replies carry no bed number, so a
// reply is taken as the answer to the oldest frame still owed one. Every frame sent owes one
// reply; a request sent three times owes three, and once its answer is taken the replies it
// still owes are dropped when they come, so a late reply never answers the next request. A debt
// is forgotten once it was older than maxOwedMs when the link read: a board that answers at all
// answers well within it, and a reply that had come by then would have been read. Replies read
// after the link was held up (a busy machine) may have come at any time since it last read, so
// they are matched as of then, never as of the late read.
class ReplyLedger {
public:
    static constexpr qint64 maxOwedMs = 300;

    // A frame of request went out at nowMs.
    void sent(quint64 request, qint64 nowMs);
    // A read at nowMs held replies replies (none, one or several): the request each of them
    // answers in turn, or nothing for one no frame is owed. Each pays one frame's debt.
    std::vector<std::optional<quint64>> repliesCame(qint64 nowMs, int replies);
    // The same for a read of replies replies where only the first one's request matters.
    std::optional<quint64> replyCame(qint64 nowMs, int replies = 1);
    // Replies a read at nowMs, just after another, could still pay.
    int owed(qint64 nowMs) const;
    void clear() { m_owed.clear(); }

private:
    void forget(qint64 nowMs);

    struct Owed {
        quint64 request;
        qint64 sentMs;
    };
    std::deque<Owed> m_owed;
    // When the link last read.
    qint64 m_lastReadMs = 0;
};

} // namespace helvant
