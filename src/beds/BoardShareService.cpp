/*
 * Runs one station's side of the shared board on its own thread, and hands the database work to a
 * BoardShareWorker on a thread of its own. Every worker hook is re-posted here through
 * QMetaObject::invokeMethod, so the run state in AppContext is only touched on this object's
 * thread. The constructor hooks BedPoll so that poll answers and command sends reach this object.
 * start() opens the worker and waits for it, and stop() releases the lock before the thread ends.
 * Commands taken from the database pass through m_queue and then m_current into the pending
 * command, one at a time, and each outcome is sent back to the worker.
 */
#include "beds/BoardShareService.h"

#include "beds/BedPoll.h"
#include "beds/BoardShareWorker.h"
#include "board/BoardAnswer.h"
#include "core/AppContext.h"
#include "core/Database.h"

#include <QMetaObject>

namespace helvant {

namespace {

// The tanning seconds of a set-time command ("7", bed, 11 digits of tanning, 3 of cooling).
std::optional<qint64> tanningOf(const QString& command) {
    // Layout: one '7', two bed characters, 11 tanning digits and 3 cooling digits, 17 in all. For
    // example, "7" "03" "00000000600" "120" gives 600 tanning seconds.
    if (command.size() != 17 || command.front() != QLatin1Char('7'))
        return std::nullopt;
    bool ok = false;
    // A tanning field that is not all digits fails toLongLong, so there are no seconds to load.
    const qint64 seconds = command.mid(3, 11).toLongLong(&ok);
    return ok ? std::optional<qint64>(seconds) : std::nullopt;
}

} // namespace

BoardShareService::BoardShareService(AppContext& ctx, BedPoll& poll, bool takesOver, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_poll(poll), m_takesOver(takesOver) {
    m_thread.setObjectName(QStringLiteral("board-share"));
    m_poll.setPublisher([this](const BedPoll::Polled& polled) {
        // While the database can't be reached the answers are not kept for later: the beds are
        // read afresh and stored again once it is back.
        if (!m_owns || m_worker == nullptr || !m_connected)
            return;
        const auto b = static_cast<std::size_t>(polled.bed);
        const int state = static_cast<int>(polled.status.state);
        // Values are copied out here because the worker thread reads only what the lambda
        // captured, never the context.
        const int remaining =
            polled.status.state == BedState::Cooling ? polled.status.coolingLeft : polled.status.tanningLeft;
        const bool busy = m_ctx.bedBusy[b];
        QMetaObject::invokeMethod(m_worker, [w = m_worker, bed = polled.bed, state, remaining, busy] {
            w->publish(bed, state, remaining, busy);
        });
    });
    // The first hook learns when the poll sent a command and the second when it ended; together
    // they move m_current through sent and finished.
    m_poll.setCommandHooks({[this](const QString& command) { commandSent(command); },
                            [this](const QString& command, bool answered) {
                                commandEnded(command, answered);
                            }});
}

BoardShareService::~BoardShareService() {
    stop();
}

bool BoardShareService::start() {
    // Each hook hands what the worker learnt to this object's thread.
    BoardShareWorker::Hooks hooks;
    hooks.ownership = [this](bool owns) {
        QMetaObject::invokeMethod(this, [this, owns] { ownership(owns); });
    };
    hooks.ownerAnswers = [this](bool answers) {
        QMetaObject::invokeMethod(this, [this, answers] {
            m_ownerAnswers = answers;
            emit ownerAnswersChanged(answers);
        });
    };
    hooks.rows = [this](const std::vector<BoardShare::BedRow>& rows) {
        // The rows are captured by value, because the worker's vector is gone once the queued call
        // runs.
        QMetaObject::invokeMethod(this, [this, rows] { rowsCame(rows); });
    };
    hooks.connected = [this](bool connected) {
        QMetaObject::invokeMethod(this, [this, connected] { m_connected = connected; });
    };
    hooks.command = [this](const BoardShare::Command& command) {
        QMetaObject::invokeMethod(this, [this, command] { commandCame(command); });
    };
    hooks.expired = [this](const std::vector<BoardShare::Command>& expired) {
        QMetaObject::invokeMethod(this, [this, expired] {
            for (const BoardShare::Command& c : expired)
                emit commandExpired(BoardShare::expiredText.arg(c.bed));
        });
    };
    // The worker gets only the location and the clock, so it opens a connection of its own rather
    // than sharing m_ctx.db.
    m_worker = new BoardShareWorker(m_ctx.db.location(), m_ctx.clock, m_takesOver, std::move(hooks));
    m_worker->moveToThread(&m_thread);
    // The worker is deleted on its own thread once the thread's event loop has ended.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    bool owns = false;
    bool answers = true;
    std::optional<DataError> failed;
    // A blocking call waits for open() on the worker thread, so capturing by reference is fine. A
    // DataError can't cross threads: it is copied out and rethrown here.
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            try {
                owns = m_worker->open();
                answers = m_worker->ownerAnswers();
            } catch (const DataError& e) {
                failed = e;
            }
        },
        Qt::BlockingQueuedConnection);
    if (failed) {
        // The thread is stopped before rethrowing, so no worker is left running after a failed
        // start.
        stop();
        throw *failed;
    }
    m_owns = owns;
    m_ownerAnswers = answers;
    m_ctx.boardElsewhere = !owns;
    return owns;
}

void BoardShareService::stop() {
    // The blocking close releases the lock before the thread quits. If the thread is not running,
    // a blocking call would wait for an event loop that never runs.
    if (m_worker != nullptr && m_thread.isRunning())
        QMetaObject::invokeMethod(
            m_worker, [w = m_worker] { w->close(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    // With the pointer null, later calls return early; the worker itself goes through deleteLater.
    m_worker = nullptr;
}

void BoardShareService::setBoardPresent(bool present) {
    if (m_worker == nullptr)
        return;
    QMetaObject::invokeMethod(m_worker, [w = m_worker, present] { w->setBoardPresent(present); });
    // The first command is asked for only once an owner has its board and nothing in hand. m_asked
    // keeps the worker from being told to want twice.
    if (present && m_owns && !m_asked && !m_current) {
        m_asked = true;
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->want(); });
    }
}

void BoardShareService::giveUp() {
    if (m_worker == nullptr || !m_owns)
        return;
    // The worker releases the lock before this side forgets its queue, so no command taken here
    // stays held.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->giveUp(); }, Qt::BlockingQueuedConnection);
    m_owns = false;
    m_ctx.boardElsewhere = true;
    m_ctx.boardPresent = false;
    m_queue.clear();
    m_current.reset();
    m_asked = false;
}

void BoardShareService::ownership(bool owns) {
    // The worker reports only changes, but a repeat, such as after giveUp, must not emit again.
    if (owns == m_owns)
        return;
    m_owns = owns;
    m_ctx.boardElsewhere = !owns;
    m_asked = false;
    if (owns) {
        emit boardTaken();
        if (m_takeBoard)
            m_takeBoard();
    } else {
        // The session that held the lock is gone: another station may drive the board now.
        m_ctx.boardPresent = false;
        m_queue.clear();
        m_current.reset();
        emit ownershipLost();
    }
}

void BoardShareService::rowsCame(const std::vector<BoardShare::BedRow>& rows) {
    for (const BoardShare::BedRow& row : rows)
        applyRow(row);
}

void BoardShareService::applyRow(const BoardShare::BedRow& row) {
    // m_seen and the context arrays are indexed by bed, so rows for other beds are dropped.
    if (row.bed < 1 || row.bed > kMaxBeds)
        return;
    const auto b = static_cast<std::size_t>(row.bed);
    // The minutes, client and cancel flag are the selling station's; the owner's own poll has
    // the board's state. The cancel flag is taken when a sale or a cancellation changed it, so
    // a station's initialisation that cleared its flags is not undone by the next look.
    const std::optional<BoardShare::BedRow>& seen = m_seen[b];
    const bool saleChanged = !seen || seen->cancelAllowed != row.cancelAllowed ||
                             seen->minutes != row.minutes || seen->client != row.client;
    m_seen[b] = row;
    if (saleChanged) {
        // The owner keeps its own minutes when a row shows 0, since its feed may have loaded them
        // from a sale command. A station without the board takes any value.
        if (row.minutes > 0 || !m_owns)
            m_ctx.bedMinutes[b] = row.minutes;
        m_ctx.bedCancelAllowed[b] = row.cancelAllowed;
    }
    if (!m_owns) {
        m_ctx.bedState[b] = row.state;
        m_ctx.bedRemaining[b] = row.remaining;
        m_ctx.bedBusy[b] = row.busy;
        // A state outside the BedState range is still stored in the context but is not shown
        // through the poll.
        if (row.state >= 0 && row.state <= static_cast<int>(BedState::Tanning)) {
            BedStatus status;
            status.state = static_cast<BedState>(row.state);
            if (status.state == BedState::Cooling)
                status.coolingLeft = row.remaining;
            else
                status.tanningLeft = row.remaining;
            m_poll.showShared({row.bed, status});
        }
    }
    emit bedChanged(row.bed, row.client);
}

void BoardShareService::commandCame(const BoardShare::Command& command) {
    // Each want is answered by one command, so the next one has to be asked for again.
    m_asked = false;
    if (!m_owns) {
        // Taken just as the lock went: it waits for nobody now.
        QMetaObject::invokeMethod(
            m_worker, [w = m_worker, id = command.id] { w->outcome(id, BoardShare::Outcome::Unanswered); });
        return;
    }
    m_queue.push_back(command);
    feed();
}

void BoardShareService::feed() {
    if (!m_owns || m_worker == nullptr)
        return;
    // Only one shared command is in flight at a time, and only while this station's own pending
    // command is empty.
    if (!m_current && !m_queue.empty() && m_ctx.pendingCommand.isEmpty()) {
        BoardShare::Command next = m_queue.front();
        m_queue.pop_front();
        // A command the pending command refused is reported unanswered, so its station is not left
        // waiting.
        if (!m_ctx.pendingCommand.set(next.command)) {
            QMetaObject::invokeMethod(
                m_worker, [w = m_worker, id = next.id] { w->outcome(id, BoardShare::Outcome::Unanswered); });
        } else {
            // A sale made elsewhere loads the bed as a sale here does.
            if (const auto tanning = tanningOf(next.command); tanning && *tanning > 0) {
                const auto b = static_cast<std::size_t>(next.bed);
                m_ctx.bedBusy[b] = true;
                // Seconds become whole minutes, truncated: 600 and 659 both give 10.
                m_ctx.bedMinutes[b] = static_cast<int>(*tanning / 60);
                m_ctx.bedCancelAllowed[b] = true;
            }
            m_current = Current{next, false};
        }
    }
    // Nothing is left in hand or queued, so more commands are asked for once.
    if (!m_current && m_queue.empty() && !m_asked) {
        m_asked = true;
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->want(); });
    }
}

void BoardShareService::commandSent(const QString& command) {
    // A command sent while none of ours is waiting, or after ours went out, may have freed the
    // pending command.
    if (!m_current || m_current->sent) {
        feed(); // the pending command is free again
        return;
    }
    if (command == m_current->command.command)
        m_current->sent = true;
    else if (m_ctx.pendingCommand.peek() != m_current->command.command) {
        // A command made here took its place before it went out: it goes next, not lost.
        m_queue.push_front(m_current->command);
        m_current.reset();
    }
    feed();
}

void BoardShareService::commandEnded(const QString& command, bool answered) {
    // Endings of this station's own commands, or of one not yet sent, leave m_current as it is.
    if (!m_current || !m_current->sent || command != m_current->command.command)
        return;
    // Re-queued for a lost link: it goes out again.
    if (!answered && m_ctx.pendingCommand.peek() == command) {
        m_current->sent = false;
        return;
    }
    finishCurrent(answered ? BoardShare::Outcome::Sent : BoardShare::Outcome::Unanswered);
}

void BoardShareService::finishCurrent(BoardShare::Outcome outcome) {
    // The id is read before the reset. feed() runs after it, so the next queued command can follow
    // at once.
    const std::int64_t id = m_current->command.id;
    m_current.reset();
    if (m_worker != nullptr)
        QMetaObject::invokeMethod(m_worker, [w = m_worker, id, outcome] { w->outcome(id, outcome); });
    feed();
}

} // namespace helvant
