#pragma once

#include "beds/BoardShare.h"
#include "core/DatabaseLocation.h"
#include "core/SharedTables.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace helvant {

class Clock;
class Database;

// The database side of sharing the board, on a thread and a connection of its own: the board's
// lock, the heartbeat, the bed state table and its notifications, the command table. Lives on
// its thread from open() on; tells what it learns through its hooks, called on that thread.
class BoardShareWorker : public QObject {
public:
    struct Hooks {
        std::function<void(bool owns)> ownership;
        std::function<void(bool answers)> ownerAnswers;
        // Beds as the database holds them (every bed when read afresh, one bed when told).
        std::function<void(const std::vector<BoardShare::BedRow>& rows)> rows;
        std::function<void(const BoardShare::Command& command)> command;
        std::function<void(const std::vector<BoardShare::Command>& expired)> expired;
        // The worker's connection was lost (false) or is back (true).
        std::function<void(bool connected)> connected;
    };

    // Every worker tries the lock when it opens; one that `takesOver` also every tick after.
    BoardShareWorker(DatabaseLocation location, const Clock& clock, bool takesOver, Hooks hooks);
    ~BoardShareWorker() override;

    // On the worker's thread: connects, listens and tries the lock once. True when it holds it.
    bool open();
    // Every heartbeatPeriodMs: the lock, the heartbeat, expiries, the owner's heartbeat seen from
    // elsewhere, the snapshot. After the connection was lost, first the connection: once back, the
    // owner takes the lock again (or learns another station took the board), and every bed is read
    // afresh.
    void tick();
    void setBoardPresent(bool present) { m_boardPresent = present; }
    // Without the lock: whether the owner's heartbeat was recent at the last look.
    bool ownerAnswers() const { return m_ownerAnswers; }
    // The owner's poll answer of a bed: told at once, stored when changed and every 5 s.
    void publish(int bed, int state, int remaining, bool busy);
    // The owner wants the next command as soon as there is one.
    void want();
    void outcome(std::int64_t id, BoardShare::Outcome outcome);
    // Lets go of the lock and tries it no more.
    void giveUp();
    // Lets go of the lock and the connection (on the worker's thread).
    void close();

private:
    // Subscribes to the board's channels; again after each reconnection.
    void listen();
    void setConnected(bool connected);
    void notified(const QString& channel, bool fromElsewhere, const QString& payload);
    void readSnapshot();
    void take();
    void setOwns(bool owns);
    // Runs work, keeping the worker going when the database refuses it; false when it failed.
    template <typename F> bool guarded(F&& work);

    DatabaseLocation m_location;
    const Clock& m_clock;
    bool m_takesOver;
    Hooks m_hooks;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<QTimer> m_timer;
    bool m_owns = false;
    bool m_connected = true;
    bool m_boardPresent = false;
    bool m_wanting = false;
    bool m_ownerAnswers = true;
    std::array<BoardShare::BedRow, kMaxBeds + 1> m_cache{};
    std::array<QDateTime, kMaxBeds + 1> m_stored{};
    QDateTime m_lastSnapshot;
};

} // namespace helvant
