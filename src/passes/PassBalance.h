#pragma once

#include "core/Date.h"

#include <QString>

#include <cstdint>

namespace helvant {

class Database;
class Table;

// When a client's pass may be used, and how many minutes a session takes from it.
namespace PassBalance {

inline const QString expiredMessage = QStringLiteral("У абонемента закончился период действия");

// The client's current pass as a sale sees it.
struct CurrentPass {
    enum class State {
        None,    // the client holds no pass number
        Missing, // the number names no stored pass: the sale goes on without one
        Expired, // its last day is over: it was just detached from the client
        Valid,
    };
    State state = State::None;
    QString number;             // `№Абонемента`
    std::int64_t remaining = 0; // `Остаток`
    QString beds;               // `Солярий`, e.g. "1,2,5"

    bool usable() const { return state == State::Valid; }
};

// Checks the pass of the current client of `clients` before a sale: a pass whose last day
// (`ДействуетДо`) is before `today` is detached (`№_абон` emptied and posted). A pass whose
// last day is today, or whose date does not read, stays. Throws DataError on a refused write
// or an `Остаток` that is not a whole number.
CurrentPass checkPassExpiry(Database& db, Table& clients, const Date& today);

// How a session of `minutes` is paid when the client's pass has `passMinutes` left.
struct SessionMinutes {
    std::int64_t fromPass = 0; // taken from the pass
    std::int64_t paid = 0;     // paid in money
};
// The pass pays first, up to what it has left; `passUsed` is false when the receptionist chose
// not to use it.
SessionMinutes passMinutesForSession(std::int64_t minutes, std::int64_t passMinutes, bool passUsed);

} // namespace PassBalance

} // namespace helvant
