#pragma once

#include <QString>

#include <cstdint>

namespace helvant {

class AppContext;
class SaleState;

// What a posted sale leaves for the main window.
struct PostedSale {
    int saleNumber = 0;
    int bed = 0;                // the bed of the session; 0 when no bed could be chosen
    std::int64_t minutes = 0;   // the session's minutes; 0 for a sale of goods only
    QString clientLabel;        // shown on the bed's panel when minutes were sold
    bool commandQueued = false; // the bed's set-time command waits for the next poll tick
    // The station driving the shared board is silent: the sale is stored, the bed not loaded.
    bool ownerSilent = false;
};

// Turns the sale on the Sale screen into stored records: the bed's cancellation record, the
// client's spent total, a newly sold pass, the use of the client's pass, the sale header, its
// lines, the goods movements and stock, the bed's working minutes. All of it is one
// transaction: when any step fails nothing is stored, the run state is untouched, and the
// error (DataError, NumberFormatError) reaches the caller. Only after the commit does the run
// state change: the bed's minutes, busy and cancel flags, and the queued set-time command.
// Where stations share a server database, the sale first claims its bed (refused with
// BoardShare::soldElsewhereText, nothing stored, when another station's sale holds it), and a
// station without the board leaves the set-time in the database for the one that drives it.
PostedSale postSale(AppContext& ctx, SaleState& sale);

// The board loads a sold bed with this much cooling after the tanning.
inline constexpr int kCoolingSeconds = 180;

} // namespace helvant
