#include "beds/BoardShareWorker.h"

#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Database.h"

#include <QSqlDriver>

namespace helvant {

BoardShareWorker::BoardShareWorker(DatabaseLocation location, const Clock& clock, bool takesOver, Hooks hooks)
    : m_location(std::move(location)), m_clock(clock), m_takesOver(takesOver), m_hooks(std::move(hooks)) {}

BoardShareWorker::~BoardShareWorker() = default;

template <typename F> bool BoardShareWorker::guarded(F&& work) {
    try {
        std::forward<F>(work)();
        return true;
    } catch (const DataError&) {
        // The session is gone with the connection, and the board's lock with it. The owner goes on
        // driving the board meanwhile and takes the lock again when it reconnects (tick).
        if (m_db && m_db->connectionLost())
            setConnected(false);
        return false;
    }
}

bool BoardShareWorker::open() {
    m_db = std::make_unique<Database>(m_location, m_clock);
    // The driver stays the same across reconnections; only its subscriptions end with a session.
    QObject::connect(
        m_db->connection().driver(), &QSqlDriver::notification, this,
        [this](const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload) {
            notified(name, source != QSqlDriver::SelfSource, payload.toString());
        });
    listen();
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(BoardShare::heartbeatPeriodMs);
    QObject::connect(m_timer.get(), &QTimer::timeout, this, [this] { tick(); });
    m_timer->start();
    m_owns = BoardShare::tryOwn(*m_db);
    readSnapshot();
    if (!m_owns)
        m_ownerAnswers = BoardShare::ownerAnswers(*m_db);
    return m_owns;
}

void BoardShareWorker::listen() {
    QSqlDriver* driver = m_db->connection().driver();
    for (const QString& channel :
         {BoardShare::commandsChannel, BoardShare::bedStateChannel, BoardShare::expiredChannel})
        driver->subscribeToNotification(channel);
}

void BoardShareWorker::setConnected(bool connected) {
    if (m_connected == connected)
        return;
    m_connected = connected;
    if (m_hooks.connected)
        m_hooks.connected(connected);
}

void BoardShareWorker::close() {
    m_timer.reset();
    if (m_db && m_owns && !m_db->connectionLost())
        guarded([this] { BoardShare::release(*m_db); });
    m_owns = false;
    m_db.reset();
}

void BoardShareWorker::giveUp() {
    m_takesOver = false;
    m_boardPresent = false;
    m_wanting = false;
    if (m_db && m_owns && !m_db->connectionLost())
        guarded([this] { BoardShare::release(*m_db); });
    m_owns = false;
}

void BoardShareWorker::setOwns(bool owns) {
    if (m_owns == owns)
        return;
    m_owns = owns;
    if (!owns) {
        m_boardPresent = false;
        m_wanting = false;
    }
    if (m_hooks.ownership)
        m_hooks.ownership(owns);
}

void BoardShareWorker::tick() {
    if (!m_db)
        return;
    // A lost connection shows in the statements below; reading the socket here would take the
    // notifications from under the driver.
    bool reconnected = false;
    if (m_db->connectionLost()) {
        setConnected(false);
        if (!guarded([this] { m_db->reconnect(); }))
            return;
        listen();
        reconnected = true;
        setConnected(true);
    }
    guarded([&] {
        if (reconnected) {
            // The lock went with the lost session. The owner takes it again, unless another
            // station took the board meanwhile: then that one drives it from now on.
            if (m_owns && !BoardShare::tryOwn(*m_db))
                setOwns(false);
            // What changed meanwhile went untold: every bed read afresh, and an owner's every
            // row stored again at once.
            m_stored.fill(QDateTime());
            readSnapshot();
        }
        if (!m_owns && m_takesOver && BoardShare::tryOwn(*m_db))
            setOwns(true);
        const QDateTime now = m_clock.now();
        if (m_owns) {
            if (m_boardPresent)
                BoardShare::beat(*m_db);
            BoardShare::expire(*m_db);
            if (m_wanting)
                take();
            // Every bed's row at least every few seconds, so a station started late has it.
            for (int bed = 1; bed <= kMaxBeds; ++bed) {
                const auto b = static_cast<std::size_t>(bed);
                if (m_boardPresent && m_cache[b].bed != 0 &&
                    (m_stored[b].isNull() || m_stored[b].msecsTo(now) >= BoardShare::snapshotPeriodMs)) {
                    BoardShare::publish(*m_db, m_cache[b], true);
                    m_stored[b] = now;
                }
            }
            return;
        }
        const bool answers = BoardShare::ownerAnswers(*m_db);
        if (answers != m_ownerAnswers) {
            m_ownerAnswers = answers;
            if (m_hooks.ownerAnswers)
                m_hooks.ownerAnswers(answers);
        }
        if (m_lastSnapshot.isNull() || m_lastSnapshot.msecsTo(now) >= BoardShare::snapshotPeriodMs)
            readSnapshot();
    });
}

void BoardShareWorker::readSnapshot() {
    const std::vector<BoardShare::BedRow> rows = BoardShare::snapshot(*m_db);
    for (const BoardShare::BedRow& row : rows)
        if (row.bed >= 1 && row.bed <= kMaxBeds)
            m_cache[static_cast<std::size_t>(row.bed)] = row;
    m_lastSnapshot = m_clock.now();
    if (m_hooks.rows)
        m_hooks.rows(rows);
}

void BoardShareWorker::notified(const QString& channel, bool fromElsewhere, const QString& payload) {
    if (!fromElsewhere || !m_db)
        return;
    guarded([&] {
        if (channel == BoardShare::commandsChannel) {
            if (m_owns && m_wanting)
                take();
        } else if (channel == BoardShare::bedStateChannel) {
            // An empty payload: a sale or a cancellation changed the table. Else the owner's
            // answer of one bed.
            if (payload.isEmpty()) {
                readSnapshot();
            } else if (const auto row = BoardShare::rowOfPayload(payload); row && !m_owns) {
                m_cache[static_cast<std::size_t>(row->bed)] = *row;
                if (m_hooks.rows)
                    m_hooks.rows({*row});
            }
        } else if (channel == BoardShare::expiredChannel && payload == m_location.stationName()) {
            const auto expired = BoardShare::expiredOf(*m_db, payload);
            if (!expired.empty() && m_hooks.expired)
                m_hooks.expired(expired);
        }
    });
}

void BoardShareWorker::publish(int bed, int state, int remaining, bool busy) {
    if (!m_db || !m_owns || bed < 1 || bed > kMaxBeds)
        return;
    const auto b = static_cast<std::size_t>(bed);
    BoardShare::BedRow row = m_cache[b];
    const bool changed = row.bed == 0 || row.state != state || row.busy != busy;
    row.bed = bed;
    row.state = state;
    row.remaining = remaining;
    row.busy = busy;
    m_cache[b] = row;
    const QDateTime now = m_clock.now();
    const bool store =
        changed || m_stored[b].isNull() || m_stored[b].msecsTo(now) >= BoardShare::snapshotPeriodMs;
    if (guarded([&] { BoardShare::publish(*m_db, row, store); }) && store)
        m_stored[b] = now;
}

void BoardShareWorker::want() {
    m_wanting = true;
    if (m_db && m_owns)
        guarded([this] { take(); });
}

void BoardShareWorker::take() {
    const auto next = BoardShare::takeNext(*m_db);
    if (!next)
        return;
    m_wanting = false;
    if (m_hooks.command)
        m_hooks.command(*next);
}

void BoardShareWorker::outcome(std::int64_t id, BoardShare::Outcome outcome) {
    if (m_db)
        guarded([&] { BoardShare::recordOutcome(*m_db, id, outcome); });
}

} // namespace helvant
