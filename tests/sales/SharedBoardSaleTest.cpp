// Beds sold at stations sharing one board over a server database: the sale claims its bed, and a
// station without the board leaves its commands for the one that drives it.
#include "beds/BedPoll.h"
#include "beds/BoardShare.h"
#include "beds/BoardShareService.h"
#include "board/BoardAnswer.h"
#include "board/BoardLink.h"
#include "board/BoardRequester.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "sales/SalePosting.h"
#include "sales/SaleState.h"

#include "PostingFixture.h"
#include "support/BoardSimProcess.h"
#include "support/OtherStation.h"
#include "support/PollTicks.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <barrier>
#include <mutex>
#include <thread>

using namespace helvant;

namespace {

// Builds QStrings from the UTF-8 literals used here for names, table and column names, so Cyrillic
// text reaches Qt intact.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Another station on the fixture's database, which sells minutes too.
struct Station : OtherStation {
    using OtherStation::OtherStation;

    // A sale of minutes on the bed to a new client, ready to post.
    void prepareBedSale(int bed, const QString& surname, const char* minutes) {
        // Registers a new client first, then takes the sale through open, start, bed and minutes
        // in that order. If the minutes text is refused, the assertion ends this call with a fatal
        // failure for the test.
        ClientCard card;
        card.surname = surname;
        card.firstName = u("Мария");
        ClientRegistry::addClient(ctx.clients, card, db.clock());
        sale.open();
        sale.start();
        sale.chooseBed(bed);
        ASSERT_TRUE(sale.setMinutesText(u(minutes)));
    }
};

// A board nobody may ask: the poll of a station without the board never sends.
class NoBoard final : public BoardRequester {
public:
    // Any call records a test failure and answers false. This proves the non-owning station's poll
    // never talks to a board itself.
    bool request(const QString&, AnswerHandler) override {
        ADD_FAILURE() << "a station without the board sent to it";
        return false;
    }
};

class SharedBoardSaleTest : public PostingFixture {};

// Two threads sell beds 1 to 3 in step, and the barrier releases both posts for the same bed
// together. For each bed, exactly one post must be stored and the other must throw DataError with
// `soldElsewhereText`. Which station wins can differ from bed to bed, so `soldByOther` is counted
// instead of fixed.
TEST_P(SharedBoardSaleTest, ABedSoldFromTwoStationsAtOnceIsStoredOnceAndTheOtherSaleStoresNothing) {
    // The owner drives the board; the other station sees its heartbeat and leaves commands.
    BoardShare::beat(db());
    constexpr int kBeds = 3;
    // A barrier of 2 is reused for each bed. Neither thread posts bed N until both have prepared
    // it.
    std::barrier together(2);
    // Guards the counters and lists that both threads write.
    std::mutex lock;
    QStringList refusals;
    QStringList failures;
    int sold = 0;
    int soldByOther = 0;
    const auto sell = [&](bool owner) {
        // Exceptions outside a refusal go into `failures`, because an exception escaping a
        // std::thread would end the process. They are reported after both joins.
        try {
            Station station(data.location(), data.clock);
            station.ctx.boardPresent = owner;
            station.ctx.boardElsewhere = !owner;
            for (int bed = 1; bed <= kBeds; ++bed) {
                station.prepareBedSale(bed, owner ? u("Ковалёва") : u("Орлова"), "10");
                together.arrive_and_wait();
                try {
                    const PostedSale posted = postSale(station.ctx, station.sale);
                    const std::lock_guard guard(lock);
                    ++sold;
                    soldByOther += owner ? 0 : 1;
                    // Both stations' stored sales are expected to report `commandQueued`, the
                    // owner's too.
                    EXPECT_TRUE(posted.commandQueued);
                } catch (const DataError& e) {
                    const std::lock_guard guard(lock);
                    refusals << e.text();
                    // `bedBusy` is indexed by bed number. The refusing station must not mark the
                    // bed busy.
                    EXPECT_FALSE(station.ctx.bedBusy[static_cast<std::size_t>(bed)])
                        << "the refused sale loads nothing";
                }
            }
        } catch (const std::exception& e) {
            const std::lock_guard guard(lock);
            failures << QString::fromUtf8(e.what());
        }
    };
    std::thread owner(sell, true);
    std::thread other(sell, false);
    owner.join();
    other.join();
    // Checked first, so an unexpected exception shows its text instead of mismatched counts.
    ASSERT_TRUE(failures.isEmpty()) << failures.join(u("\n")).toStdString();

    EXPECT_EQ(sold, kBeds);
    EXPECT_EQ(refusals, QStringList(kBeds, BoardShare::soldElsewhereText));
    // One sale per bed, numbered without a gap: the refused sale's number went back with it.
    EXPECT_EQ(rows(u("Продажи"), {u("№Продажи")}), (QStringList{u("1"), u("2"), u("3")}));
    EXPECT_EQ(rows(u("СоставПродаж"), {u("№Продажи")}).size(), kBeds);
    EXPECT_EQ(rows(u("РабочиеМеста"), {u("Номер")}).size(), kBeds);
    // `rows` joins the chosen fields with '|'. Each record with nonzero minutes must pair its
    // number with the sale of the same number, for example "2|2".
    const QStringList cancelRecords =
        rows(u("ИнформацияДляСброса"), {u("№"), u("Продажа")}, u("\"Минуты\" <> '0'"));
    EXPECT_EQ(cancelRecords, (QStringList{u("1|1"), u("2|2"), u("3|3")}));
    // Commands only for the beds the other station sold.
    QSqlQuery q(db().connection());
    ASSERT_TRUE(q.exec(u("SELECT count(*) FROM hv_board_commands")));
    ASSERT_TRUE(q.next());
    // Only the other station's sales add rows to `hv_board_commands`, so the count must equal
    // `soldByOther`.
    EXPECT_EQ(q.value(0).toInt(), soldByOther);
    // Beds 1 to 3 must be busy in the shared snapshot, and any bed past them free.
    for (const BoardShare::BedRow& row : BoardShare::snapshot(db()))
        EXPECT_EQ(row.busy, row.bed <= kBeds) << row.bed;
}

TEST_P(SharedBoardSaleTest, WithTheOwnerSilentTheSaleIsStoredWithoutACommandAndTheBedStaysFree) {
    BoardShare::beat(db());
    // Four seconds after the only beat, the owner is treated as silent. The sale is stored, no
    // command is written, and bed 2 stays free both locally and in the snapshot, whose element 1
    // is bed 2's row.
    data.clock.advanceSeconds(4);
    Station other(data.location(), data.clock);
    other.ctx.boardElsewhere = true;
    other.prepareBedSale(2, u("Орлова"), "10");

    const PostedSale posted = postSale(other.ctx, other.sale);

    EXPECT_TRUE(posted.ownerSilent);
    EXPECT_FALSE(posted.commandQueued);
    EXPECT_FALSE(other.ctx.bedBusy[2]);
    EXPECT_EQ(rows(u("Продажи"), {u("№Продажи")}), QStringList{u("1")});
    QSqlQuery q(db().connection());
    ASSERT_TRUE(q.exec(u("SELECT count(*) FROM hv_board_commands")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_FALSE(BoardShare::snapshot(db()).at(1).busy);
}

// The fixture's station owns a simulated board through a real link, and a second station shares it
// with a board that refuses every request. The sale on the second station writes its command to
// the database. Ticking only the owner's poll must send that command to the simulator, bring bed 3
// to Waiting with 10 minutes on both stations, and mark the command row sent.
TEST_P(SharedBoardSaleTest, ASaleAtTheStationWithoutTheBoardReachesTheBoardAndBothShowTheBedWaiting) {
    BoardSimProcess sim;
    ASSERT_TRUE(sim.isReady());
    // The owner: this fixture's station, on the simulator.
    BoardLink link;
    ASSERT_TRUE(link.openLink(sim.path()));
    BoardLinkRequester requester(link);
    ctx.bedCount = 3;
    ctx.boardPresent = true;
    BedPoll poll(ctx, requester);
    BoardShareService ownerShare(ctx, poll, true);
    ASSERT_TRUE(ownerShare.start());
    ownerShare.setBoardPresent(true);

    Station other(data.location(), data.clock);
    other.ctx.bedCount = 3;
    NoBoard none;
    BedPoll otherPoll(other.ctx, none);
    BoardShareService otherShare(other.ctx, otherPoll, true);
    // `start` returns false because the owner's share started first, and it marks the board as
    // elsewhere.
    ASSERT_FALSE(otherShare.start()) << "the board has its owner";
    EXPECT_TRUE(other.ctx.boardElsewhere);
    // Waits until the owner is seen to answer. Selling before that could post the sale as
    // `ownerSilent`, as in the test above.
    ASSERT_TRUE(waitUntil([&] { return BoardShare::ownerAnswers(other.db); }));

    other.prepareBedSale(3, u("Орлова"), "10");
    const PostedSale posted = postSale(other.ctx, other.sale);
    EXPECT_TRUE(posted.commandQueued);
    EXPECT_TRUE(other.ctx.pendingCommand.isEmpty()) << "the command went into the database";

    // True once the simulator's log holds the same command text that the database row is expected
    // to contain below.
    const auto loaded = [&] {
        return sim.loggedFrames().join(QLatin1Char('\n')).contains(u("70300000000600180"));
    };
    ASSERT_TRUE(tickUntil(poll, loaded)) << sim.loggedFrames().join(QLatin1Char('\n')).toStdString();
    const int waiting = static_cast<int>(BedState::Waiting);
    ASSERT_TRUE(
        tickUntil(poll, [&] { return ctx.bedState[3] == waiting && other.ctx.bedState[3] == waiting; }));
    EXPECT_EQ(ctx.bedMinutes[3], 10);
    EXPECT_EQ(other.ctx.bedMinutes[3], 10);
    EXPECT_TRUE(other.ctx.bedBusy[3]);
    EXPECT_EQ(rows(u("hv_board_commands"), {u("command"), u("outcome")}),
              QStringList{u("70300000000600180|sent")});
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedBoardSaleTest, ::testing::Values(Engine::Postgres), EngineName());

} // namespace
