#pragma once

#include "board/BoardAnswer.h"

#include <QString>

#include <optional>

namespace helvant {

class AppContext;
class BoardRequester;

// What a bed's panel shows for the state the board reported.
struct BedDisplay {
    QString startCaption;
    bool startEnabled = false;
    bool resetEnabled = false;
    QString countdown; // "загар 05:30 из 10 мин"
    int progress = 0;  // per cent
};

BedDisplay bedDisplay(const BedStatus& status, int minutesSold, bool cancelAllowed);

// The poll of the beds: each tick first sends the queued command, then asks one bed for its
// state, in turn over the beds in use.
class BedPoll {
public:
    BedPoll(AppContext& ctx, BoardRequester& board) : m_ctx(ctx), m_board(board) {}

    struct Polled {
        int bed = 0;
        BedStatus status;
    };
    // One tick. The polled bed's run state is updated; nothing when the board is absent, the
    // bed did not answer or the answer made no sense (the panel then keeps what it showed).
    std::optional<Polled> tick();
    // The bed polled by the last tick.
    int pollCursor() const { return m_cursor; }

    // The start button: queues a start for a waiting bed, a stop for a tanning one.
    void requestStartStop(int bed);

private:
    AppContext& m_ctx;
    BoardRequester& m_board;
    int m_cursor = 1;
};

} // namespace helvant
