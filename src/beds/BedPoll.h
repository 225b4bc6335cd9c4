#pragma once

#include "board/BoardAnswer.h"
#include "core/SharedTables.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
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
// Every caption the start button shows, the one before the first poll included.
const QStringList& bedStartCaptions();

// The poll of the beds: each tick first sends the queued command, then asks one bed for its
// state, in turn over the beds in use. The answers come back later; a tick while the last
// tick's requests are still out sends nothing and leaves its turn to the next tick, so a slow
// board slows the poll, never the caller.
class BedPoll {
public:
    struct Polled {
        int bed = 0;
        BedStatus status;
    };
    // Called with every bed whose answer came, once its run state is updated.
    using PolledHandler = std::function<void(const Polled&)>;

    BedPoll(AppContext& ctx, BoardRequester& board) : m_ctx(ctx), m_board(board) {}

    void setPolledHandler(PolledHandler handler) { m_onPolled = std::move(handler); }
    // Called after the polled handler: the board's state for whoever shares it.
    void setPublisher(PolledHandler handler) { m_publish = std::move(handler); }
    // A queued command went out; its request is over (answered or not). A command re-queued
    // because the link was lost ends once more when it goes out again.
    struct CommandHooks {
        std::function<void(const QString& command)> sent;
        std::function<void(const QString& command, bool answered)> ended;
    };
    void setCommandHooks(CommandHooks hooks) { m_commandHooks = std::move(hooks); }
    // A bed's state as another station's poll reported it, shown as an answer of this poll
    // (the run state is updated by the caller).
    void showShared(const Polled& polled);

    // One tick. While the link is lost the queued command stays queued and only the bed is
    // polled. When the answer comes, the polled bed's run state is updated and the handler
    // called; nothing changes when the board is absent, the bed did not answer or the answer
    // made no sense (the panel then keeps what it showed). A bed the board reports in any state
    // but idle is busy, so it can't be sold twice even when its sale was made before the program
    // was restarted.
    void tick();
    // The bed polled by the last tick.
    int pollCursor() const { return m_cursor; }
    // The last tick's requests are not all answered yet.
    bool inFlight() const { return m_inFlight; }

    // The start button: queues a start for a waiting bed, a stop for a tanning one. Where another
    // station drives the board, the command is left for it in the database.
    void requestStartStop(int bed);

    // The main window's initialisation has cleared every bed's cancel flag. The first time (at
    // start-up) the beds whose sale of today the poll has taken back already get theirs again,
    // so every waiting bed sold today can be cancelled, whether the poll reached it before the
    // initialisation or after.
    void cancelFlagsCleared();

private:
    void statusCame(int bed, const std::optional<QString>& answer);
    // A command the board did not answer because the link was lost waits for the board to
    // answer again, unless a newer one took its place.
    void commandEnded(const QString& command, const std::optional<QString>& answer);
    // The first answer of a bed in this run: a bed still loaded by an earlier run's sale takes back
    // that sale's minutes and may be cancelled.
    void restoreAfterStart(int bed, BedState state);

    AppContext& m_ctx;
    BoardRequester& m_board;
    PolledHandler m_onPolled;
    PolledHandler m_publish;
    CommandHooks m_commandHooks;
    int m_cursor = 1;
    bool m_inFlight = false;
    std::array<bool, kMaxBeds + 1> m_answered{};
    // Beds whose sale of an earlier run the poll took back.
    std::array<bool, kMaxBeds + 1> m_restored{};
    bool m_flagsClearedOnce = false;
};

} // namespace helvant
