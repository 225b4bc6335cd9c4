#pragma once

#include "core/Decimal.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace helvant {

class AppContext;
class BoardRequester;
class Database;

// A bed's sold session as the cancel dialog shows it, with what a cancellation gives back.
struct CancelOffer {
    int bed = 0;
    int state = 0; // the bed's state: 0 idle, 1 cooling, 2 waiting, 3 tanning
    QString client;
    QString saleDate;
    QString saleNumber;
    Decimal cost; // the session amount of the sale
    std::int64_t minutesSold = 0;
    std::int64_t minutesLeft = 0; // remaining tanning minutes, rounded up, while waiting; else 0
    Decimal refund;               // cost × left / sold while waiting; the whole cost otherwise
    int presetCoolingMinutes = 0; // 2 above the cooling state, else 0

    bool waiting() const { return state == 2; }
};

namespace SessionCancel {

inline constexpr int maxCoolingMinutes = 3;

// Keeps the session just sold on `bed` as the one a cancellation offers: the client as shown,
// today's date, the sale's number, the session's sum and minutes. Each bed has one record, replaced
// by its next sale; the caller's transaction holds it together with the sale.
void writeCancelInfo(Database& db, int bed, const QString& client, const QString& saleNumber,
                     const QString& sessionSum, std::int64_t minutes);

// The cancellation of bed's last sold session; nothing when the bed has no cancellation record.
// A record whose cost or minutes are not numbers is refused with NumberFormatError.
std::optional<CancelOffer> offer(AppContext& ctx, int bed);

// Whole minutes rounded up from seconds: 600 → 10, 599 → 10, 601 → 11.
std::int64_t minutesLeft(std::int64_t remainingSeconds);

// Corrects the sale in one transaction: the session line's sum and note, the header's total.
// Then, for a waiting bed, sets the board to no tanning and the chosen cooling and starts it;
// the bed is freed once the start is answered (or could not be sent); where another station
// drives the board, both commands go to it through the database in the same transaction. The
// cancel flag goes off in every state (on a server database for every station). Throws DataError when the
// sale is missing, storing nothing.
void cancelSession(AppContext& ctx, BoardRequester& board, const CancelOffer& offer, int coolingMinutes,
                   const QString& reason);

// The note stored on the cancelled session line.
QString note(const QDateTime& now, const CancelOffer& offer, const QString& reason, const QString& admin);

} // namespace SessionCancel

} // namespace helvant
