// Cancelling a bed's sold session: the refund, the corrected sale and what the board is told.
#include "beds/SessionCancel.h"
#include "beds/BedPoll.h"
#include "beds/CancelInfo.h"
#include "beds/ui/CancelDialog.h"
#include "board/BoardLink.h"
#include "board/BoardRequester.h"
#include "core/AppContext.h"
#include "core/DataError.h"
#include "core/Filter.h"
#include "core/InstallSettings.h"
#include "core/SaleTables.h"
#include "core/Table.h"

#include "support/BoardSimProcess.h"
#include "support/FakePrompt.h"
#include "support/PollTicks.h"
#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <utility>

using namespace helvant;

namespace {

// Answers every command, at once or when released, and records them.
class RecordingBoard : public BoardRequester {
public:
    // Every command is recorded and answered with a fixed reply, either at once or, while hold is
    // set, queued for release. The request always reports success.
    bool request(const QString& command, AnswerHandler done) override {
        commands << command;
        auto answer = [done] {
            done(QStringLiteral("0000000000000000"));
        };
        if (hold)
            held.append(answer);
        else
            answer();
        return true;
    }
    void release() {
        while (!held.isEmpty())
            std::exchange(held, {}).first()();
    }
    QStringList commands;
    bool hold = false;
    QList<std::function<void()>> held;
};

const QString kDate = QStringLiteral("16.12.2026");

class SessionCancelTest : public ::testing::Test {
protected:
    // settings is built from tmp's directory, and ctx from tmp's database and clock. Members are
    // initialised in declaration order, so tmp must stay declared before both.
    SessionCancelTest() : settings(tmp.dir.path()), ctx(*tmp.db, tmp.clock, settings) {}

    // A posted sale of a session on bed, with goods lines after it, and its cancellation record.
    void sell(int bed, const QString& number, const QString& cost, int minutes,
              const QStringList& goods = {}) {
        // Writes the cancellation record, then the sale's lines and header, and finally marks the
        // bed as cancellable, busy and sold for the given minutes, which is the state offer reads.
        SessionCancel::writeCancelInfo(*tmp.db, bed, QStringLiteral("5. Петрова А. И."), number, cost,
                                       minutes);

        // The header total is the session cost plus each goods sum; for example, 150 + 200 + 300 =
        // 650. After a full refund only the 500 of goods remains.
        Decimal total = Decimal::parse(cost);
        Table lines(*tmp.db, SaleTables::lines);
        auto addLine = [&](const QString& code, const QString& sum) {
            lines.insert();
            lines.setField(SaleTables::number, number);
            lines.setField(SaleTables::date, kDate);
            lines.setField(SaleTables::code, code);
            lines.setField(SaleTables::sum, sum);
            lines.post();
        };
        addLine(SaleTables::sessionCode, cost);
        for (const QString& sum : goods) {
            addLine(QStringLiteral("17"), sum);
            total += Decimal::parse(sum);
        }
        // Another day's sale of the same number must stay as it is.
        lines.insert();
        lines.setField(SaleTables::number, number);
        lines.setField(SaleTables::date, QStringLiteral("15.12.2026"));
        lines.setField(SaleTables::code, SaleTables::sessionCode);
        lines.setField(SaleTables::sum, QStringLiteral("999"));
        lines.post();

        Table header(*tmp.db, SaleTables::sales);
        header.insert();
        header.setField(SaleTables::number, number);
        header.setField(SaleTables::date, kDate);
        header.setField(SaleTables::total, formatAmount(total));
        header.post();
        ctx.bedCancelAllowed[static_cast<std::size_t>(bed)] = true;
        ctx.bedBusy[static_cast<std::size_t>(bed)] = true;
        ctx.bedMinutes[static_cast<std::size_t>(bed)] = minutes;
    }

    QString field(const QString& table, const QString& number, const QString& fieldName,
                  const QString& date = kDate, bool sessionLine = true) {
        Table t(*tmp.db, table);
        std::vector<Filter> parts{Filter::equal(SaleTables::number, number),
                                  Filter::equal(SaleTables::date, date)};
        if (sessionLine)
            parts.push_back(Filter::equal(SaleTables::code, SaleTables::sessionCode));
        t.setFilter(Filter::allOf(std::move(parts)));
        t.first();
        return t.eof() ? QStringLiteral("<none>") : t.field(fieldName);
    }
    QString lineSum(const QString& number, const QString& date = kDate) {
        return field(SaleTables::lines, number, SaleTables::sum, date);
    }
    QString total(const QString& number) {
        return field(SaleTables::sales, number, SaleTables::total, kDate, false);
    }

    // Stores what the poll would leave for the bed: its board state code and remaining seconds.
    void setBed(int bed, int state, int remainingSeconds) {
        ctx.bedState[static_cast<std::size_t>(bed)] = state;
        ctx.bedRemaining[static_cast<std::size_t>(bed)] = remainingSeconds;
    }

    TempDatabase tmp;
    InstallSettings settings;
    AppContext ctx;
    RecordingBoard board;
};

TEST(SessionCancelMinutes, RoundsRemainingSecondsUp) {
    // Seconds are rounded up to whole minutes: 599 and 600 both give 10, 601 gives 11, and 0 stays
    // 0.
    EXPECT_EQ(SessionCancel::minutesLeft(600), 10);
    EXPECT_EQ(SessionCancel::minutesLeft(599), 10);
    EXPECT_EQ(SessionCancel::minutesLeft(601), 11);
    EXPECT_EQ(SessionCancel::minutesLeft(1), 1);
    EXPECT_EQ(SessionCancel::minutesLeft(0), 0);
}

struct RefundCase {
    const char* name;
    int state;
    int remaining;
    const char* cost;
    int minutes;
    QStringList goods;
    std::int64_t left;
    const char* refund;
    const char* line;
    const char* total;
    int preset;
};

TEST_F(SessionCancelTest, RefundsTheMinutesNotUsedAndCorrectsTheSale) {
    // A waiting bed refunds cost × minutes left ÷ minutes sold; for example, 100 × 5 ÷ 8 = 62,5,
    // leaving 37,5. In the third-left case, 100 × 3 ÷ 9 leaves 66,6666666666667, plus 0,5 of goods
    // gives a total of 67,1666666666667. Idle and cooling beds refund the whole cost with a preset
    // cooling of 0. Goods always stay in the total.
    const RefundCase cases[] = {
        {"waiting, untouched", 2, 600, "150", 10, {}, 10, "150", "0", "0", 2},
        {"waiting, with goods", 2, 600, "150", 10, {"200", "300"}, 10, "150", "0", "500", 2},
        {"waiting, part left", 2, 300, "100", 8, {}, 5, "62,5", "37,5", "37,5", 2},
        {"waiting, a third left",
         2,
         180,
         "100",
         9,
         {"0,5"},
         3,
         "33,3333333333333",
         "66,6666666666667",
         "67,1666666666667",
         2},
        {"idle", 0, 0, "150", 10, {"500"}, 0, "150", "0", "500", 0},
        {"cooling", 1, 0, "137,5", 10, {}, 0, "137,5", "0", "0", 0},
    };
    int bed = 0;
    for (const RefundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own bed and sale number (101, 102, …), so earlier cancellations leave
        // later rows alone.
        ++bed;
        const QString number = QString::number(100 + bed);
        sell(bed, number, QString::fromUtf8(c.cost), c.minutes, c.goods);
        setBed(bed, c.state, c.remaining);
        const auto offer = SessionCancel::offer(ctx, bed);
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->minutesLeft, c.left);
        EXPECT_EQ(formatAmount(offer->refund), QString::fromUtf8(c.refund));
        EXPECT_EQ(offer->presetCoolingMinutes, c.preset);
        EXPECT_EQ(offer->saleNumber, number);
        EXPECT_EQ(offer->minutesSold, c.minutes);

        board.commands.clear();
        // Only a waiting bed is sent commands, two of them: set-time and then start. Idle and
        // cooling beds are sent none.
        SessionCancel::cancelSession(ctx, board, *offer, 2, QStringLiteral("причина"));
        EXPECT_EQ(lineSum(number), QString::fromUtf8(c.line));
        EXPECT_EQ(total(number), QString::fromUtf8(c.total));
        // The other day's line with the same number keeps its 999.
        EXPECT_EQ(lineSum(number, QStringLiteral("15.12.2026")), QStringLiteral("999"));
        EXPECT_FALSE(ctx.bedCancelAllowed[static_cast<std::size_t>(bed)]);
        if (c.state == 2)
            EXPECT_EQ(board.commands.size(), 2);
        else
            EXPECT_TRUE(board.commands.isEmpty()) << board.commands.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(SessionCancelTest, WaitingBedSkipsTheTanningRunsTheCoolingAndIsFreedOnceStarted) {
    // Each cooling choice from 0 to maxCoolingMinutes runs on its own bed, numbered cooling + 3.
    for (int cooling = 0; cooling <= SessionCancel::maxCoolingMinutes; ++cooling) {
        SCOPED_TRACE(cooling);
        const int bed = cooling + 3;
        sell(bed, QString::number(200 + cooling), QStringLiteral("150"), 10);
        setBed(bed, 2, 600);
        board.commands.clear();
        // Holding back the set-time answer lets the test observe the bed between the two commands.
        board.hold = true;
        SessionCancel::cancelSession(ctx, board, *SessionCancel::offer(ctx, bed), cooling,
                                     QStringLiteral("x"));
        // bb is the bed number as two digits, and coolingText is the cooling in seconds as three
        // digits. The check after the loop expects "180", which ties maxCoolingMinutes to 3.
        const QString bb = QStringLiteral("%1").arg(bed, 2, 10, QLatin1Char('0'));
        const QString coolingText = QStringLiteral("%1").arg(cooling * 60, 3, 10, QLatin1Char('0'));
        // The start goes only once the set-time is answered; the bed stays busy until then.
        ASSERT_EQ(board.commands,
                  QStringList{QStringLiteral("7") + bb + QStringLiteral("00000000000") + coolingText});
        EXPECT_TRUE(ctx.bedBusy[static_cast<std::size_t>(bed)]);
        board.release();
        // The start command for the same bed follows only after release, and only then is the bed
        // freed: not busy, no minutes and not cancellable.
        EXPECT_EQ(board.commands.value(1), QStringLiteral("8") + bb + QStringLiteral("00000000000001"));
        EXPECT_FALSE(ctx.bedBusy[static_cast<std::size_t>(bed)]);
        EXPECT_EQ(ctx.bedMinutes[static_cast<std::size_t>(bed)], 0);
        EXPECT_FALSE(ctx.bedCancelAllowed[static_cast<std::size_t>(bed)]);
    }
    EXPECT_TRUE(board.commands.value(0).endsWith(QStringLiteral("180")));
}

TEST_F(SessionCancelTest, NoteCarriesTheTimeTheMinutesTheMoneyTheReasonAndTheAdministrator) {
    sell(1, QStringLiteral("7"), QStringLiteral("100"), 8);
    setBed(1, 2, 300);
    // A fixed clock makes the note's timestamp known in advance.
    tmp.clock.set(QDateTime(QDate(2026, 12, 16), QTime(11, 5, 3)));
    ctx.currentAdmin = QStringLiteral("Смирнова");
    SessionCancel::cancelSession(ctx, board, *SessionCancel::offer(ctx, 1), 2, QStringLiteral("клиент ушёл"));
    // The note holds, in order: date and time, minutes left of those sold, refund of cost in
    // roubles, the reason, and the administrator.
    EXPECT_EQ(field(SaleTables::lines, QStringLiteral("7"), SaleTables::note),
              QStringLiteral("16.12.2026 11:05:03, осталось 5 из 8 (62,5 из 100 р.), клиент ушёл, Смирнова"));
}

TEST_F(SessionCancelTest, MissingSaleStoresNothingAndKeepsTheBedCancellable) {
    sell(1, QStringLiteral("7"), QStringLiteral("150"), 10);
    setBed(1, 2, 600);
    auto offer = *SessionCancel::offer(ctx, 1);
    offer.saleNumber = QStringLiteral("8");
    // A sale number with no row makes cancelSession throw before anything changes: the line keeps
    // 150, the bed stays cancellable and no command goes out.
    EXPECT_THROW(SessionCancel::cancelSession(ctx, board, offer, 2, QStringLiteral("x")), DataError);
    EXPECT_EQ(lineSum(QStringLiteral("7")), QStringLiteral("150"));
    EXPECT_TRUE(ctx.bedCancelAllowed[1]);
    EXPECT_TRUE(board.commands.isEmpty());
}

TEST_F(SessionCancelTest, DialogShowsTheSaleAndAsksForAReasonItKeepsForTheNextCancellation) {
    FakePrompt prompt;
    CancelDialog dialog(ctx, board, prompt);
    sell(4, QStringLiteral("12"), QStringLiteral("100"), 8);
    setBed(4, 2, 300);
    // For a waiting bed with 300 of 480 seconds left, the dialog shows 5 minutes left, 62,5 to
    // refund, and a cooling preset of 2.
    dialog.fill(*SessionCancel::offer(ctx, 4));
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("TForm7"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Солярий №4"));
    EXPECT_EQ(dialog.clientLabel()->text(), QStringLiteral("5. Петрова А. И."));
    EXPECT_EQ(dialog.dateLabel()->text(), kDate);
    EXPECT_EQ(dialog.saleLabel()->text(), QStringLiteral("12"));
    EXPECT_EQ(dialog.costLabel()->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog.minutesLabel()->text(), QStringLiteral("8"));
    EXPECT_EQ(dialog.leftLabel()->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog.refundLabel()->text(), QStringLiteral("62,5"));
    EXPECT_EQ(dialog.coolingBox()->currentText(), QStringLiteral("2"));
    // With an empty reason the button is disabled and asks for one.
    EXPECT_FALSE(dialog.cancelButton()->isEnabled());
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Введите причину"));
    // Each label must be at least as wide as its text needs, so no text is cut off.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    // Setting HELVANT_GRAB saves an image of the dialog to the named file.
    if (const char* shot = std::getenv("HELVANT_GRAB"))
        dialog.grab().save(QString::fromLocal8Bit(shot));

    dialog.reasonEdit()->setText(QStringLiteral("ошибка кассира"));
    EXPECT_TRUE(dialog.cancelButton()->isEnabled());
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Отменить сеанс загара"));
    // Choosing index 0 picks cooling "0", so the set-time sent for bed 04 ends in 000.
    dialog.coolingBox()->setCurrentIndex(0);
    dialog.cancelButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(lineSum(QStringLiteral("12")), QStringLiteral("37,5"));
    EXPECT_EQ(board.commands.value(0), QStringLiteral("70400000000000000"));
    EXPECT_TRUE(field(SaleTables::lines, QStringLiteral("12"), SaleTables::note)
                    .contains(QStringLiteral("ошибка кассира")));

    // The next bed is cooling: no cooling preset, the reason stays, and a missing sale is shown, not hidden.
    sell(5, QStringLiteral("13"), QStringLiteral("150"), 10);
    // Cooling state 1 gets no cooling preset and a full refund of 150, while the reason typed
    // earlier stays in the edit.
    setBed(5, 1, 0);
    auto offer = *SessionCancel::offer(ctx, 5);
    offer.saleNumber = QStringLiteral("99");
    dialog.fill(offer);
    dialog.show();
    EXPECT_EQ(dialog.coolingBox()->currentText(), QStringLiteral("0"));
    EXPECT_EQ(dialog.refundLabel()->text(), QStringLiteral("150"));
    EXPECT_EQ(dialog.reasonEdit()->text(), QStringLiteral("ошибка кассира"));
    EXPECT_TRUE(dialog.cancelButton()->isEnabled());
    // Clicking with a missing sale reports one error through the prompt and keeps the dialog open.
    dialog.cancelButton()->click();
    EXPECT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    dialog.reasonEdit()->clear();
    // Clearing the reason disables the button and restores its prompt text.
    EXPECT_FALSE(dialog.cancelButton()->isEnabled());
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Введите причину"));
}

TEST_F(SessionCancelTest, WaitingBedOnTheBoardGoesThroughTheChosenCoolingToIdle) {
    // The bed's clock moves two seconds with every frame: the course of the cooling does not depend
    // on how busy the machine is.
    BoardSimProcess sim({QStringLiteral("--seconds-per-frame"), QStringLiteral("2"),
                         QStringLiteral("--state"), QStringLiteral("1=2,600,180")});
    ASSERT_TRUE(sim.isReady());
    BoardLink link;
    ASSERT_TRUE(link.openLink(sim.path()));
    BoardLinkRequester requester(link);
    BedPoll poll(ctx, requester);
    ctx.boardPresent = true;
    ctx.bedCount = 1;
    sell(1, QStringLiteral("3"), QStringLiteral("150"), 10);
    QList<BedState> seen;
    poll.setPolledHandler([&](const BedPoll::Polled& p) {
        // Only state changes are appended, so seen holds the sequence of distinct states.
        if (seen.isEmpty() || seen.back() != p.status.state)
            seen << p.status.state;
    });
    auto reaches = [&](BedState state) {
        return tickUntil(poll, [&] { return !seen.isEmpty() && seen.back() == state; });
    };
    // Polling until Waiting fills ctx.bedRemaining from the board, which the offer then turns into
    // 10 minutes left.
    ASSERT_TRUE(reaches(BedState::Waiting));
    EXPECT_EQ(ctx.bedRemaining[1], 600);

    const auto offer = SessionCancel::offer(ctx, 1);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->minutesLeft, 10);
    // The real requester is passed in, so the cancellation's commands reach the simulator over the
    // same link the poll uses.
    SessionCancel::cancelSession(ctx, requester, *offer, 1, QStringLiteral("передумал"));
    EXPECT_EQ(lineSum(QStringLiteral("3")), QStringLiteral("0"));
    EXPECT_EQ(total(QStringLiteral("3")), QStringLiteral("0"));
    ASSERT_TRUE(reaches(BedState::Idle));
    EXPECT_EQ(seen, (QList<BedState>{BedState::Waiting, BedState::Cooling, BedState::Idle}));
    EXPECT_FALSE(ctx.bedBusy[1]);
    EXPECT_EQ(ctx.bedMinutes[1], 0);
    EXPECT_FALSE(ctx.bedCancelAllowed[1]);
    // The logged set-time for bed 01 carries 060, the one minute of cooling chosen.
    EXPECT_TRUE(sim.loggedFrames().join(QLatin1Char(' ')).contains(QStringLiteral("70100000000000060")));
}

} // namespace
