#pragma once

#include "beds/BoardShare.h"
#include "core/SharedTables.h"

#include <QObject>
#include <QThread>

#include <array>
#include <deque>
#include <functional>
#include <optional>

namespace helvant {

class AppContext;
class BedPoll;
class BoardShareWorker;
struct DatabaseLocation;

// One station's part in sharing the board over a server database. A station that may drive the
// board (its board port is set) tries the board's lock at start and then every second; holding
// it, it drives the board: it publishes each poll answer, keeps the shared bed state and its
// heartbeat, and sends the other stations' commands through its pending command in the order
// they were made. Without the lock it shows the beds as the owner publishes them and leaves its
// commands in the database. The database work runs on a thread and a connection of its own, so
// the screens never wait for it. When the database can't be reached the owner goes on driving the
// board, keeps nothing for later and takes the lock again once reconnected (or closes its port when
// another station took the board meanwhile).
class BoardShareService : public QObject {
    Q_OBJECT
public:
    // What the station does when it takes the board over: opens the port and finds the board.
    using TakeBoard = std::function<void()>;

    // Every station tries the lock at its start, so a station alone works as without sharing;
    // only one whose board port is set (`takesOver`) tries again later, to take the board over
    // when its owner's session has gone.
    BoardShareService(AppContext& ctx, BedPoll& poll, bool takesOver, QObject* parent = nullptr);
    ~BoardShareService() override;

    void setTakeBoard(TakeBoard take) { m_takeBoard = std::move(take); }

    // Connects to the database and tries the board's lock once, waiting for the answer; true
    // when this station drives the board. Throws DataError when the database can't be reached.
    bool start();
    bool ownsBoard() const { return m_owns; }
    // A station without the board: whether the owner's heartbeat was recent at the last look.
    bool ownerAnswers() const { return m_ownerAnswers; }
    // The owner found the board (or lost it): only then it beats and takes commands.
    void setBoardPresent(bool present);
    // The owner's search found no board: it lets go of the lock for a station that has one, and
    // tries no more.
    void giveUp();
    // Stops the thread and lets go of the lock.
    void stop();

signals:
    // This station holds the board's lock now (after another station's session ended).
    void boardTaken();
    // This station's hold of the board went with its session: the port is to be closed.
    void ownershipLost();
    // A station without the board: whether the owner's heartbeat is recent.
    void ownerAnswersChanged(bool answers);
    // A bed's state or sale as the database has it now (the run state is updated already).
    void bedChanged(int bed, const QString& client);
    // A command this station made expired unsent.
    void commandExpired(const QString& text);

private:
    void rowsCame(const std::vector<BoardShare::BedRow>& rows);
    void applyRow(const BoardShare::BedRow& row);
    void ownership(bool owns);
    void commandCame(const BoardShare::Command& command);
    void feed();
    void commandSent(const QString& command);
    void commandEnded(const QString& command, bool answered);
    void finishCurrent(BoardShare::Outcome outcome);

    AppContext& m_ctx;
    BedPoll& m_poll;
    bool m_takesOver;
    bool m_owns = false;
    bool m_ownerAnswers = true;
    // Whether the worker's connection to the database is up.
    bool m_connected = true;
    TakeBoard m_takeBoard;
    QThread m_thread;
    BoardShareWorker* m_worker = nullptr;
    // Commands taken from the database, and the one handed to the pending command.
    std::deque<BoardShare::Command> m_queue;
    struct Current {
        BoardShare::Command command;
        bool sent = false;
    };
    std::optional<Current> m_current;
    bool m_asked = false;
    // Each bed's row as last seen.
    std::array<std::optional<BoardShare::BedRow>, kMaxBeds + 1> m_seen{};
};

} // namespace helvant
