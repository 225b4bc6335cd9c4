#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace helvant {

class Database;
class SqlDialect;

// Several stations on one server database share one control board: the station holding the
// board's lock drives it, publishes the beds' state and sends the commands the other stations
// leave in the command table. A database file is used by one station, which drives the board
// itself: nothing here applies to it.
namespace BoardShare {

inline const QString soldElsewhereText = QStringLiteral("Солярий уже продан на другом рабочем месте");
inline const QString ownerSilentText =
    QStringLiteral("Плата не отвечает на рабочем месте, к которому она подключена: продажа сохранена, "
                   "солярий не запущен");
inline const QString expiredText =
    QStringLiteral("Команда солярию №%1 не отправлена: плата не ответила за 30 секунд");

// A command waits this long for the owner to send it; then it expires unsent.
inline constexpr std::int64_t commandLifetimeMs = 30000;
// The owner writes its heartbeat this often; older than heartbeatLimitMs, the board is absent.
inline constexpr int heartbeatPeriodMs = 1000;
inline constexpr std::int64_t heartbeatLimitMs = 3000;
// The owner writes each bed's row when its state changes and at least this often.
inline constexpr std::int64_t snapshotPeriodMs = 5000;

// Notification channels (ASCII: the driver drops other channel names; payloads may be Cyrillic).
inline const QString commandsChannel = QStringLiteral("hv_board_commands");
inline const QString bedStateChannel = QStringLiteral("hv_bed_state");
inline const QString expiredChannel = QStringLiteral("hv_board_expired");

// The key of the board's advisory lock: distinct from the migration's and the program's own.
inline constexpr std::int64_t boardLock = 0x48656c76616e7442; // "HelvantB"

// The tables of the shared board, made on a server database only.
QStringList schemaStatements(const SqlDialect& dialect);

// Whether the board is shared through the database: a server database.
bool sharedBy(const Database& db);

// The board's lock, held by the connection's session until released or the session ends.
bool tryOwn(Database& db);
void release(Database& db);

// One bed as the owner last reported it.
struct BedRow {
    int bed = 0;
    int minutes = 0;
    bool busy = false;
    bool cancelAllowed = false;
    int state = 0; // 0 idle, 1 cooling, 2 waiting, 3 tanning
    int remaining = 0;
    QString client;
    friend bool operator==(const BedRow&, const BedRow&) = default;
};

// The notification payload of a row and back; nothing for a payload that is no row.
QString payloadOf(const BedRow& row);
std::optional<BedRow> rowOfPayload(const QString& payload);

// In the caller's transaction: marks the bed busy when it is free, with the minutes and the client
// sold, cancellable. False, nothing changed, when another station's sale holds it already.
bool claimBed(Database& db, int bed, int minutes, const QString& client);
void setCancelAllowed(Database& db, int bed, bool allowed);
// In the caller's transaction: leaves a command for the board's owner and tells it (the
// notification goes out with the commit).
void queueCommand(Database& db, int bed, const QString& command);

// The owner's heartbeat, by its clock.
void beat(Database& db);
// Whether the owner's heartbeat is recent enough, by this station's clock.
bool ownerAnswers(Database& db);

// The owner's report of a bed: told to the other stations at once; its state, remaining seconds
// and busy flag stored when `store`.
void publish(Database& db, const BedRow& row, bool store);
std::vector<BedRow> snapshot(Database& db);

struct Command {
    std::int64_t id = 0;
    int bed = 0;
    QString command;
    QString station;
};

enum class Outcome { Sent, Unanswered };

// The owner's side: marks the commands older than their lifetime expired (their beds no longer
// held for them) and tells the stations that made them; returns them.
std::vector<Command> expire(Database& db);
// The oldest waiting command, taken by this owner; another owner taking at once skips it.
std::optional<Command> takeNext(Database& db);
void recordOutcome(Database& db, std::int64_t id, Outcome outcome);
// This station's expired commands not reported yet, marked reported.
std::vector<Command> expiredOf(Database& db, const QString& station);

} // namespace BoardShare

} // namespace helvant
