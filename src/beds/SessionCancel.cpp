/*
 * Prepares and carries out the cancellation of the last session sold on a bed. At sale time
 * writeCancelInfo keeps one CancelInfo row per bed. offer reads that row together with the bed's
 * live state from AppContext and works out the refund. cancelSession then rewrites the sale's
 * session line and re-totals its header in one database transaction and clears the cancel flag.
 * For a waiting bed it either queues the skip commands for the station that drives the board or
 * sends them itself through sendSkip. The per-bed arrays in AppContext are the state these
 * functions share, and freeBed is the only place here that releases a bed.
 */
#include "beds/SessionCancel.h"

#include "beds/BoardShare.h"
#include "beds/CancelInfo.h"
#include "board/BoardAnswer.h"
#include "board/BoardCommand.h"
#include "board/BoardRequester.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/DataError.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/SaleTables.h"
#include "core/Table.h"
#include "core/ValueText.h"

#include <memory>

namespace helvant::SessionCancel {

namespace {

// A sale is matched on both the number and the date stored in the cancel record.
Filter saleFilter(const CancelOffer& offer) {
    return Filter::allOf({Filter::equal(SaleTables::number, offer.saleNumber),
                          Filter::equal(SaleTables::date, offer.saleDate)});
}

// The bed is free again; until then it stays busy so no new sale is loaded between the commands.
void freeBed(AppContext& ctx, int bed) {
    const auto b = static_cast<std::size_t>(bed);
    ctx.bedMinutes[b] = 0;
    ctx.bedBusy[b] = false;
}

// Set time with no tanning and the cooling, then start once the board answered the first.
void sendSkip(AppContext& ctx, BoardRequester& board, int bed, int coolingMinutes) {
    // Tanning is set to zero and cooling is given in seconds, so 2 minutes become 120. When either
    // command cannot be built, the bed is freed at once and nothing is sent.
    const auto setTime = BoardCommand::setTime(bed, 0, coolingMinutes * 60);
    const auto start = BoardCommand::start(bed);
    if (!setTime || !start) {
        freeBed(ctx, bed);
        return;
    }
    const QString startCommand = *start;
    // The start command is copied into the callback because the callback runs after this function
    // has returned; ctx and board are held by reference and must outlive the answer. The answer's
    // content is ignored, even when empty: any answer to setTime leads on to start.
    const bool sent = board.request(*setTime, [&ctx, &board, bed,
                                               startCommand](const std::optional<QString>&) {
        if (!board.request(startCommand, [&ctx, bed](const std::optional<QString>&) { freeBed(ctx, bed); }))
            freeBed(ctx, bed);
    });
    // When setTime could not even be sent, no callback will come to free the bed.
    if (!sent)
        freeBed(ctx, bed);
}

} // namespace

// Any positive remainder counts as a whole minute, so 1 second gives 1; zero or negative seconds
// give 0.
std::int64_t minutesLeft(std::int64_t remainingSeconds) {
    if (remainingSeconds <= 0)
        return 0;
    return (remainingSeconds + 59) / 60;
}

// Looks up the bed's row and inserts it only when none exists, so each bed keeps a single row that
// every later sale overwrites. The date stored is today's date from the database clock.
void writeCancelInfo(Database& db, int bed, const QString& client, const QString& saleNumber,
                     const QString& sessionSum, std::int64_t minutes) {
    Table info(db, CancelInfo::table);
    info.setFilter(Filter::equal(CancelInfo::bed, QString::number(bed)));
    info.first();
    if (info.eof()) {
        info.insert();
        info.setField(CancelInfo::bed, QString::number(bed));
    } else {
        info.edit();
    }
    info.setField(CancelInfo::client, client);
    info.setField(CancelInfo::date, ValueText::dateText(db.clock().today()));
    info.setField(CancelInfo::sale, saleNumber);
    info.setField(CancelInfo::sum, sessionSum);
    info.setField(CancelInfo::minutes, ValueText::wholeText(minutes));
    info.post();
}

std::optional<CancelOffer> offer(AppContext& ctx, int bed) {
    Table info(ctx.db, CancelInfo::table);
    info.setFilter(Filter::equal(CancelInfo::bed, QString::number(bed)));
    info.first();
    if (info.eof())
        return std::nullopt;
    CancelOffer o;
    o.bed = bed;
    o.state = ctx.bedState[static_cast<std::size_t>(bed)];
    o.client = info.field(CancelInfo::client);
    o.saleDate = info.field(CancelInfo::date);
    o.saleNumber = info.field(CancelInfo::sale);
    o.cost = Decimal::parse(info.field(CancelInfo::sum));
    o.minutesSold = ValueText::parseWhole(info.field(CancelInfo::minutes));
    // Waiting and tanning states (above 1) preset 2 cooling minutes; idle and cooling preset none.
    o.presetCoolingMinutes = o.state > static_cast<int>(BedState::Cooling) ? 2 : 0;
    if (o.waiting()) {
        // Only a waiting bed refunds in proportion: cost 300 with 4 of 10 minutes left gives 300 ×
        // 4 / 10 = 120. Outside waiting, minutesLeft stays 0.
        o.minutesLeft = minutesLeft(ctx.bedRemaining[static_cast<std::size_t>(bed)]);
        // A sale of no minutes leaves nothing to give back in proportion.
        o.refund = o.minutesSold > 0 ? o.cost * Decimal(o.minutesLeft) / Decimal(o.minutesSold) : Decimal(0);
    } else {
        // Every state other than waiting gives back the whole cost, tanning included.
        o.refund = o.cost;
    }
    return o;
}

// Reads as "<date and time>, осталось 4 из 10 (<refund> из <cost> р.), <reason>, <admin>", with
// amounts in formatAmount's form.
QString note(const QDateTime& now, const CancelOffer& offer, const QString& reason, const QString& admin) {
    return ValueText::dateTimeText(now) + QStringLiteral(", осталось ") +
           ValueText::wholeText(offer.minutesLeft) + QStringLiteral(" из ") +
           ValueText::wholeText(offer.minutesSold) + QStringLiteral(" (") + formatAmount(offer.refund) +
           QStringLiteral(" из ") + formatAmount(offer.cost) + QStringLiteral(" р.), ") + reason +
           QStringLiteral(", ") + admin;
}

void cancelSession(AppContext& ctx, BoardRequester& board, const CancelOffer& offer, int coolingMinutes,
                   const QString& reason) {
    // A bed counts as driven elsewhere only when this station has no board and another has one.
    Database& db = ctx.db;
    // Where another station drives the board, the skip goes to it through the database, with
    // the correction.
    const bool elsewhere = !ctx.boardPresent && ctx.boardElsewhere;
    // The sale's line, then its header; run once more when the server broke it off to end a deadlock.
    db.runTransaction([&] {
        // Only the sale's session line is changed; its sum becomes what is kept, cost minus
        // refund, for example 300 − 120 = 180.
        Table line(db, SaleTables::lines);
        line.setFilter(
            Filter::allOf({saleFilter(offer), Filter::equal(SaleTables::code, SaleTables::sessionCode)}));
        line.first();
        if (line.eof())
            throw DataError(
                QStringLiteral("Продажа №%1 от %2 не найдена").arg(offer.saleNumber, offer.saleDate));
        line.edit();
        line.setField(SaleTables::sum, formatAmount(offer.cost - offer.refund));
        line.setField(SaleTables::note, note(db.clock().now(), offer, reason, ctx.currentAdmin));
        line.post();

        // The header total is summed again from every line of the sale after the session line was
        // posted, so it includes the new sum; an unreadable sum counts as zero.
        Decimal total;
        Table lines(db, SaleTables::lines);
        lines.setFilter(saleFilter(offer));
        for (lines.first(); !lines.eof(); lines.next())
            total += Decimal::parseOrZero(lines.field(SaleTables::sum));

        Table header(db, SaleTables::sales);
        header.setFilter(saleFilter(offer));
        header.first();
        // Throwing here, inside the transaction, leaves the line edit above unstored as well.
        if (header.eof())
            throw DataError(
                QStringLiteral("Продажа №%1 от %2 не найдена").arg(offer.saleNumber, offer.saleDate));
        header.edit();
        header.setField(SaleTables::total, formatAmount(total));
        header.post();
        // On a shared board the cancel flag is cleared in the database for every station, in the
        // same transaction as the correction.
        if (BoardShare::sharedBy(db))
            BoardShare::setCancelAllowed(db, offer.bed, false);
        // The queued commands exist only if the correction is stored. When either command cannot
        // be built, nothing is queued.
        if (elsewhere && offer.waiting()) {
            const auto setTime = BoardCommand::setTime(offer.bed, 0, coolingMinutes * 60);
            const auto start = BoardCommand::start(offer.bed);
            if (setTime && start) {
                BoardShare::queueCommand(db, offer.bed, *setTime);
                BoardShare::queueCommand(db, offer.bed, *start);
            }
        }
    });
    // Reached only after the transaction succeeded, so a DataError leaves the flag on.
    ctx.bedCancelAllowed[static_cast<std::size_t>(offer.bed)] = false;
    // The skip goes out from this station only after the sale correction is stored; a failed
    // correction sends nothing.
    if (offer.waiting() && !elsewhere)
        sendSkip(ctx, board, offer.bed, coolingMinutes);
}

} // namespace helvant::SessionCancel
