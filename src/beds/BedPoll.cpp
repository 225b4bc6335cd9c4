/*
 * Turns a bed's board status into its panel texts and drives the round-robin poll of the board.
 * tick sends any queued command, then a status request for the next bed. The answers arrive later
 * through callbacks: statusCame and commandEnded update the per-bed arrays shared in the
 * AppContext and call the handlers. m_inFlight is set only for the status request and cleared when
 * its answer comes or its sending fails, so any tick in between does nothing. restoreAfterStart
 * runs on a bed's first answer and may take back today's sale from the cancel table;
 * cancelFlagsCleared reapplies those cancel flags once, after the main window clears them.
 */
#include "beds/BedPoll.h"

#include "beds/BoardShare.h"
#include "beds/CancelInfo.h"
#include "board/BoardCommand.h"
#include "board/BoardRequester.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/Table.h"
#include "core/ValueText.h"

namespace helvant {

namespace {

// Pads to width 2 with zeros, so 5 gives "05"; a value of 100 or more keeps all its digits.
QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Indexed by static_cast<int> of BedState in bedDisplay, so the order of this list has to follow
// the order of the enum.
const QStringList& bedStateNames() {
    static const QStringList names{QStringLiteral("простой"), QStringLiteral("охлаждение"),
                                   QStringLiteral("ожидание"), QStringLiteral("загар")};
    return names;
}

const QStringList& bedStateCaptions() {
    static const QStringList captions{QStringLiteral("Сеанс окончен"), QStringLiteral("Охлаждение"),
                                      QStringLiteral("Старт"), QStringLiteral("Стоп")};
    return captions;
}

} // namespace

// Built once from the state captions, so a caption added there is counted here as well.
const QStringList& bedStartCaptions() {
    static const QStringList all = bedStateCaptions() + QStringList{QStringLiteral("Старт загара")};
    return all;
}

// Example: Tanning with tanningLeft 330 and 10 minutes sold gives caption "Стоп", countdown "загар
// 05:30 из 10 мин" and progress 100 - 33000/600 = 45.
BedDisplay bedDisplay(const BedStatus& status, int minutesSold, bool cancelAllowed) {
    BedDisplay d;
    const int s = static_cast<int>(status.state);
    d.startCaption = bedStateCaptions()[s];
    d.startEnabled = status.state == BedState::Waiting || status.state == BedState::Tanning;
    d.resetEnabled = status.state != BedState::Tanning && cancelAllowed;
    // Waiting and tanning count down the tanning time; idle and cooling show the cooling time
    // left.
    const bool counting = status.state == BedState::Waiting || status.state == BedState::Tanning;
    const int v = counting ? status.tanningLeft : status.coolingLeft;
    d.countdown = bedStateNames()[s] + QLatin1Char(' ') + twoDigits(v / 60) + QLatin1Char(':') +
                  twoDigits(v % 60) + QStringLiteral(" из ") + QString::number(minutesSold) +
                  QStringLiteral(" мин");
    // Cooling is measured against a fixed 180 seconds, so 90 seconds left gives 50; with no
    // minutes sold the progress is 0 rather than a division by zero.
    if (status.state == BedState::Cooling)
        d.progress = 100 - (v * 100) / 180;
    else if (minutesSold != 0)
        d.progress = 100 - (v * 100) / (minutesSold * 60);
    else
        d.progress = 0;
    return d;
}

void BedPoll::tick() {
    // Only the status request is tracked, so the return on m_inFlight waits for that answer alone.
    if (!m_ctx.boardPresent || m_inFlight)
        return;
    // Both requests are handed over now and go out back to back, the command first; its
    // answer is not used, and it is dropped whether or not one came, unless the link was lost.
    if (!m_ctx.pendingCommand.isEmpty() && !m_board.linkLost()) {
        // take() empties the queue, so the command goes out once; commandEnded may put it back.
        const QString command = m_ctx.pendingCommand.take();
        if (m_commandHooks.sent)
            m_commandHooks.sent(command);
        // The command is captured by value because the answer arrives after this tick has
        // returned.
        m_board.request(command, [this, command](const std::optional<QString>& answer) {
            commandEnded(command, answer);
        });
    }
    // Wraps after the last bed in use: with 3 beds the cursor goes 3, then 1. Since it starts at
    // 1, the first tick polls bed 2 when two or more beds are in use.
    ++m_cursor;
    if (m_cursor > m_ctx.bedsInUse())
        m_cursor = 1;
    const int bed = m_cursor;
    const auto poll = BoardCommand::statusPoll(bed);
    // No poll exists for this bed: nothing is marked in flight, and the cursor has still moved on
    // to the next bed.
    if (!poll)
        return;
    m_inFlight = true;
    const bool sent = m_board.request(
        *poll, [this, bed](const std::optional<QString>& answer) { statusCame(bed, answer); });
    // A request refused at once clears the flag, so the next tick can poll again.
    if (!sent)
        m_inFlight = false;
}

void BedPoll::commandEnded(const QString& command, const std::optional<QString>& answer) {
    // Re-queued only when no answer came, the link is down and no newer command is already
    // waiting; a newer command takes the place of the old one.
    if (!answer && m_board.linkLost() && m_ctx.pendingCommand.isEmpty())
        m_ctx.pendingCommand.set(command);
    if (m_commandHooks.ended)
        m_commandHooks.ended(command, answer.has_value());
}

void BedPoll::showShared(const Polled& polled) {
    if (m_onPolled)
        m_onPolled(polled);
}

void BedPoll::statusCame(int bed, const std::optional<QString>& answer) {
    // Cleared before any check, so a missing or unreadable answer still lets the poll go on.
    m_inFlight = false;
    if (!answer)
        return;
    const auto status = BoardAnswer::decodeStatus(*answer);
    if (!status)
        return;
    // Must run before bedBusy is written. It reads the busy flag as it stood before this answer,
    // which says whether this run has already sold the bed.
    restoreAfterStart(bed, status->state);
    m_ctx.bedBusy[static_cast<std::size_t>(bed)] = status->state != BedState::Idle;
    m_ctx.bedState[static_cast<std::size_t>(bed)] = static_cast<int>(status->state);
    m_ctx.bedRemaining[static_cast<std::size_t>(bed)] = status->tanningLeft;
    if (m_onPolled)
        m_onPolled(Polled{bed, *status});
    if (m_publish)
        m_publish(Polled{bed, *status});
}

void BedPoll::restoreAfterStart(int bed, BedState state) {
    const auto b = static_cast<std::size_t>(bed);
    // m_answered is set on the first answer whatever follows, so the database is read at most once
    // per bed in a run.
    if (m_answered[b])
        return;
    m_answered[b] = true;
    if (state != BedState::Waiting || m_ctx.bedBusy[b])
        return;
    // Only a record of today's sale can describe the session the bed is waiting with.
    try {
        Table info(m_ctx.db, CancelInfo::table);
        info.setFilter(Filter::equal(CancelInfo::bed, QString::number(bed)));
        info.first();
        // The stored date must equal today's date text, so a sale from an earlier day is not taken
        // back.
        if (info.eof() || info.field(CancelInfo::date) != ValueText::dateText(m_ctx.clock.today()))
            return;
        const auto minutes = ValueText::tryParseWhole(info.field(CancelInfo::minutes));
        // The minutes must parse as a whole, positive number; a record with "0" minutes restores
        // nothing.
        if (!minutes || *minutes <= 0)
            return;
        m_ctx.bedMinutes[b] = static_cast<int>(*minutes);
        m_ctx.bedCancelAllowed[b] = true;
        m_restored[b] = true;
    } catch (const DataError&) {
        // Without a readable record the bed stays as a fresh start leaves it: busy, not cancellable.
    }
}

void BedPoll::cancelFlagsCleared() {
    if (m_flagsClearedOnce)
        return;
    m_flagsClearedOnce = true;
    // Starts at 1 because beds are numbered from 1; the arrays have kMaxBeds + 1 entries and entry
    // 0 is unused.
    for (std::size_t b = 1; b < m_restored.size(); ++b) {
        // A session cancelled meanwhile has no minutes left and stays as the cancellation left it.
        if (m_restored[b] && m_ctx.bedMinutes[b] > 0)
            m_ctx.bedCancelAllowed[b] = true;
    }
}

void BedPoll::requestStartStop(int bed) {
    // Three cases: a board on this station gets the command queued for the next tick, a board
    // driven elsewhere gets a database row, and with neither nothing is sent.
    const bool elsewhere = !m_ctx.boardPresent && m_ctx.boardElsewhere;
    if (!m_ctx.boardPresent && !elsewhere)
        return;
    const int state = m_ctx.bedState[static_cast<std::size_t>(bed)];
    std::optional<QString> command;
    // Only tanning (stop) and waiting (start) produce a command; any other state returns without
    // one.
    if (state == static_cast<int>(BedState::Tanning))
        command = BoardCommand::stop(bed);
    else if (state == static_cast<int>(BedState::Waiting))
        command = BoardCommand::start(bed);
    if (!command)
        return;
    if (!elsewhere) {
        m_ctx.pendingCommand.set(*command);
        return;
    }
    // The insert and its notification run in one transaction, so the notification goes out only
    // when the row is committed.
    Transaction tx(m_ctx.db);
    BoardShare::queueCommand(m_ctx.db, bed, *command);
    tx.commit();
}

} // namespace helvant
