/*
 * Shares one board between several stations through a PostgreSQL server. One table mirrors each
 * bed's state, one queues commands from stations that don't drive the board, and a single-row
 * heartbeat shows that the owner is alive. The station holding the advisory lock boardLock owns
 * the board: it beats, takes waiting commands in id order, records their outcome, publishes each
 * polled bed and expires stale commands. Other stations claim beds for sales, queue commands,
 * check the heartbeat and collect their own expired commands. Changes are announced with pg_notify
 * on bedStateChannel, commandsChannel and expiredChannel.
 */
#include "beds/BoardShare.h"

#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Database.h"
#include "core/SharedTables.h"
#include "core/SqlBind.h"
#include "core/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <memory>

namespace helvant::BoardShare {

namespace {

const QString kBeds = QStringLiteral("hv_bed_state");
const QString kCommands = QStringLiteral("hv_board_commands");
const QString kHeartbeat = QStringLiteral("hv_board_heartbeat");

const QString kWaiting = QStringLiteral("waiting");
const QString kTaken = QStringLiteral("taken");
const QString kExpired = QStringLiteral("expired");

const QString kFailed = QStringLiteral("Не удалось передать состояние соляриев между рабочими местами.");

// Every statement of this file goes through here with the same failure message.
std::shared_ptr<QSqlQuery> run(Database& db, const QString& sql, const QVariantList& values = {}) {
    return db.run(kFailed, sql, values);
}

// A notification, sent when the transaction it runs in commits (at once outside one).
void notify(Database& db, const QString& channel, const QString& payload) {
    run(db, QStringLiteral("SELECT pg_notify(?, ?)"), {channel, payload})->finish();
}

qint64 nowMs(const Database& db) {
    return db.clock().now().toMSecsSinceEpoch();
}

const QString kRowColumns = QStringLiteral("bed, minutes, busy, cancel_allowed, state, remaining, client");

// The column order is the one kRowColumns lists.
BedRow rowOf(const QSqlQuery& q) {
    BedRow r;
    r.bed = q.value(0).toInt();
    r.minutes = q.value(1).toInt();
    r.busy = q.value(2).toBool();
    r.cancelAllowed = q.value(3).toBool();
    r.state = q.value(4).toInt();
    r.remaining = q.value(5).toInt();
    r.client = SqlBind::text(q.value(6));
    return r;
}

// Expects the columns id, bed, command and station in that order, as every SELECT and RETURNING
// here gives them.
std::vector<Command> commandsOf(QSqlQuery& q) {
    std::vector<Command> out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toInt(), SqlBind::text(q.value(2)),
                       SqlBind::text(q.value(3))});
    return out;
}

} // namespace

QStringList schemaStatements(const SqlDialect& dialect) {
    // pg_notify, advisory locks and SKIP LOCKED are PostgreSQL features, so any other dialect gets
    // no statements and no shared tables.
    if (dialect.driver() != SqlDialect::postgres().driver())
        return {};
    // The bed table is filled with one row per bed from 1 to kMaxBeds, so every UPDATE by bed
    // number finds its row.
    return {
        // A sale's station sets the minutes, the client and the claim; the owner the rest.
        // `claimed`: when a sale claimed the bed (the station's clock, milliseconds since 1970;
        // 0 for none): while the board has not reported it loaded yet, the idle bed stays busy,
        // for as long as a command may wait.
        QStringLiteral("CREATE TABLE %1 (bed integer PRIMARY KEY, minutes integer NOT NULL DEFAULT 0, "
                       "busy boolean NOT NULL DEFAULT false, claimed bigint NOT NULL DEFAULT 0, "
                       "cancel_allowed boolean NOT NULL DEFAULT false, state integer NOT NULL DEFAULT 0, "
                       "remaining integer NOT NULL DEFAULT 0, client text NOT NULL DEFAULT '')")
            .arg(kBeds),
        QStringLiteral("INSERT INTO %1 (bed) SELECT generate_series(1, %2)").arg(kBeds).arg(kMaxBeds),
        // `made`: the making station's clock, in milliseconds since 1970.
        QStringLiteral(
            "CREATE TABLE %1 (id bigserial PRIMARY KEY, bed integer NOT NULL, command text NOT NULL, "
            "station text NOT NULL, made bigint NOT NULL, outcome text NOT NULL DEFAULT 'waiting', "
            "reported boolean NOT NULL DEFAULT false)")
            .arg(kCommands),
        QStringLiteral("CREATE INDEX hv_board_commands_waiting ON %1 (id) WHERE outcome = 'waiting'")
            .arg(kCommands),
        QStringLiteral("CREATE TABLE %1 (one integer PRIMARY KEY CHECK (one = 1), station text NOT NULL, "
                       "beat bigint NOT NULL)")
            .arg(kHeartbeat),
    };
}

bool sharedBy(const Database& db) {
    return db.location().isServer();
}

bool tryOwn(Database& db) {
    // pg_try_advisory_lock does not wait: it returns false at once when another session holds the
    // lock, and the lock stays with this session until release or until the session ends.
    const auto q = run(db, QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(boardLock));
    const bool owns = q->next() && q->value(0).toBool();
    q->finish();
    return owns;
}

void release(Database& db) {
    run(db, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(boardLock))->finish();
}

// The field order is the one rowOfPayload reads, with the client last.
QString payloadOf(const BedRow& row) {
    return QStringList{QString::number(row.bed),
                       QString::number(row.minutes),
                       QString::number(row.busy ? 1 : 0),
                       QString::number(row.cancelAllowed ? 1 : 0),
                       QString::number(row.state),
                       QString::number(row.remaining),
                       row.client}
        .join(QLatin1Char('|'));
}

std::optional<BedRow> rowOfPayload(const QString& payload) {
    // The client's label is last and may hold the separator itself.
    const QStringList parts = payload.split(QLatin1Char('|'));
    // Example: "3|10|1|1|3|330|x|y" gives bed 3 with client "x|y", because everything from the
    // seventh part on is joined back.
    if (parts.size() < 7)
        return std::nullopt;
    std::array<int, 6> n{};
    for (std::size_t i = 0; i < n.size(); ++i) {
        bool ok = false;
        n[i] = parts[static_cast<qsizetype>(i)].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // A bed number outside 1..kMaxBeds rejects the whole payload.
    if (n[0] < 1 || n[0] > kMaxBeds)
        return std::nullopt;
    return BedRow{n[0], n[1], n[2] != 0, n[3] != 0, n[4], n[5], parts.mid(6).join(QLatin1Char('|'))};
}

bool claimBed(Database& db, int bed, int minutes, const QString& client) {
    // "AND NOT busy" makes the claim atomic: of two stations selling the same bed, only one UPDATE
    // matches a row; the other affects 0 rows and returns false.
    const auto q = run(db,
                       QStringLiteral("UPDATE %1 SET busy = TRUE, claimed = ?, minutes = ?, client = ?, "
                                      "cancel_allowed = TRUE WHERE bed = ? AND NOT busy")
                           .arg(kBeds),
                       {nowMs(db), minutes, client, bed});
    const bool claimed = q->numRowsAffected() == 1;
    q->finish();
    // The notification is sent only for a claim that took effect; its payload is empty, unlike the
    // row that publish sends.
    if (claimed)
        notify(db, bedStateChannel, QString());
    return claimed;
}

void setCancelAllowed(Database& db, int bed, bool allowed) {
    run(db, QStringLiteral("UPDATE %1 SET cancel_allowed = ? WHERE bed = ?").arg(kBeds), {allowed, bed})
        ->finish();
    notify(db, bedStateChannel, QString());
}

void queueCommand(Database& db, int bed, const QString& command) {
    run(db, QStringLiteral("INSERT INTO %1 (bed, command, station, made) VALUES (?, ?, ?, ?)").arg(kCommands),
        {bed, command, db.location().stationName(), nowMs(db)})
        ->finish();
    notify(db, commandsChannel, QString());
}

void beat(Database& db) {
    // Upserts the single row that the CHECK (one = 1) allows, so the latest beat and its station
    // replace the earlier ones.
    run(db,
        QStringLiteral("INSERT INTO %1 (one, station, beat) VALUES (1, ?, ?) ON CONFLICT (one) DO UPDATE SET "
                       "station = excluded.station, beat = excluded.beat")
            .arg(kHeartbeat),
        {db.location().stationName(), nowMs(db)})
        ->finish();
}

bool ownerAnswers(Database& db) {
    const auto q = run(db, QStringLiteral("SELECT beat FROM %1").arg(kHeartbeat));
    // No row, or a beat older than heartbeatLimitMs, means no owner. The beat was written with the
    // owner's clock and is compared with this station's clock.
    const bool answers = q->next() && nowMs(db) - q->value(0).toLongLong() <= heartbeatLimitMs;
    q->finish();
    return answers;
}

void publish(Database& db, const BedRow& row, bool store) {
    if (store) {
        // A bed a sale claimed stays busy while the board reports it idle: its set-time is on its
        // way, for as long as a command waits. The minutes, the client and the cancel flag are the
        // selling station's.
        run(db,
            QStringLiteral(
                "UPDATE %1 SET busy = ? OR (? = 0 AND claimed > ?), claimed = CASE WHEN ? = 0 THEN "
                "claimed ELSE 0 END, state = ?, remaining = ? WHERE bed = ?")
                .arg(kBeds),
            {row.busy, row.state, nowMs(db) - commandLifetimeMs, row.state, row.state, row.remaining,
             row.bed})
            ->finish();
    }
    // The row is notified even when store is false, in which case the table is left as it was.
    notify(db, bedStateChannel, payloadOf(row));
}

std::vector<BedRow> snapshot(Database& db) {
    const auto q = run(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY bed").arg(kRowColumns, kBeds));
    std::vector<BedRow> rows;
    while (q->next())
        rows.push_back(rowOf(*q));
    q->finish();
    return rows;
}

std::vector<Command> expire(Database& db) {
    // Expiry, bed release and notifications share one transaction, so none of them is seen without
    // the others.
    Transaction tx(db);
    // made holds the making station's clock and is compared with this station's clock.
    const auto q = run(db,
                       QStringLiteral("UPDATE %1 SET outcome = ? WHERE outcome = ? AND made < ? "
                                      "RETURNING id, bed, command, station")
                           .arg(kCommands),
                       {kExpired, kWaiting, nowMs(db) - commandLifetimeMs});
    std::vector<Command> expired = commandsOf(*q);
    q->finish();
    QStringList stations;
    for (const Command& c : expired) {
        // The sale's bed is no longer held for a set-time that never went out.
        run(db,
            QStringLiteral("UPDATE %1 SET busy = FALSE, claimed = 0 WHERE bed = ? AND claimed <> 0")
                .arg(kBeds),
            {c.bed})
            ->finish();
        // Each station is listed once, so it receives one notification however many of its
        // commands expired.
        if (!stations.contains(c.station))
            stations << c.station;
    }
    for (const QString& station : stations)
        notify(db, expiredChannel, station);
    if (!expired.empty())
        notify(db, bedStateChannel, QString());
    tx.commit();
    return expired;
}

std::optional<Command> takeNext(Database& db) {
    Transaction tx(db);
    // SQL: FOR UPDATE SKIP LOCKED passes over a row that another transaction is taking instead of
    // waiting for it. The row is marked taken in the same transaction, so each command is handed
    // out once.
    const auto q =
        run(db,
            QStringLiteral("SELECT id, bed, command, station FROM %1 WHERE outcome = ? ORDER BY id "
                           "LIMIT 1 FOR UPDATE SKIP LOCKED")
                .arg(kCommands),
            {kWaiting});
    std::vector<Command> next = commandsOf(*q);
    q->finish();
    if (next.empty())
        return std::nullopt;
    run(db, QStringLiteral("UPDATE %1 SET outcome = ? WHERE id = ?").arg(kCommands),
        {kTaken, qint64(next.front().id)})
        ->finish();
    tx.commit();
    return next.front();
}

void recordOutcome(Database& db, std::int64_t id, Outcome outcome) {
    QString text;
    switch (outcome) {
    case Outcome::Sent:
        text = QStringLiteral("sent");
        break;
    case Outcome::Unanswered:
        text = QStringLiteral("unanswered");
        break;
    }
    // The outcome replaces "taken", so the row no longer matches the waiting index or takeNext.
    run(db, QStringLiteral("UPDATE %1 SET outcome = ? WHERE id = ?").arg(kCommands), {text, qint64(id)})
        ->finish();
}

std::vector<Command> expiredOf(Database& db, const QString& station) {
    // SQL: marking rows reported in the same statement that returns them hands each expired
    // command to its station once.
    const auto q =
        run(db,
            QStringLiteral("UPDATE %1 SET reported = TRUE WHERE outcome = ? AND station = ? AND NOT "
                           "reported RETURNING id, bed, command, station")
                .arg(kCommands),
            {kExpired, station});
    std::vector<Command> out = commandsOf(*q);
    q->finish();
    // Sorted by id because RETURNING gives no order, so commands are reported in the order they
    // were queued.
    std::sort(out.begin(), out.end(), [](const Command& a, const Command& b) { return a.id < b.id; });
    return out;
}

} // namespace helvant::BoardShare
