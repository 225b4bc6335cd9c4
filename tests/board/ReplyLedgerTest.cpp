#include "board/ReplyLedger.h"
#include "board/ReplyReader.h"

#include <gtest/gtest.h>

using namespace helvant;

TEST(ReplyLedger, RepliesGoToTheOldestFrameOwedOneUntilTheDebtIsForgotten) {
    ReplyLedger ledger;
    EXPECT_FALSE(ledger.replyCame(0)); // nothing sent: a reply nobody asked for

    // Request 1 went three times; request 2 once.
    ledger.sent(1, 0);
    ledger.sent(1, 40);
    ledger.sent(1, 80);
    ledger.sent(2, 100);
    EXPECT_EQ(ledger.owed(100), 4);
    EXPECT_EQ(ledger.replyCame(110), 1u);
    EXPECT_EQ(ledger.replyCame(150), 1u);
    EXPECT_EQ(ledger.owed(150), 2);
    // The third frame of request 1 is owed for 300 ms only: once the link read after that (here
    // a read without a whole reply), the next reply is request 2's.
    EXPECT_EQ(ledger.owed(381), 1);
    EXPECT_TRUE(ledger.repliesCame(381, 0).empty());
    EXPECT_EQ(ledger.replyCame(385), 2u);
    EXPECT_EQ(ledger.owed(385), 0);

    // Two replies in one read pay two frames' debts; the first names the request.
    ledger.sent(5, 500);
    ledger.sent(5, 540);
    ledger.sent(6, 560);
    EXPECT_EQ(ledger.replyCame(570, 2), 5u);
    EXPECT_EQ(ledger.replyCame(575), 6u);

    ledger.sent(3, 1000);
    EXPECT_EQ(ledger.owed(1000 + ReplyLedger::maxOwedMs), 1);
    EXPECT_EQ(ledger.owed(1001 + ReplyLedger::maxOwedMs), 0);
    ledger.sent(4, 2000);
    ledger.clear();
    EXPECT_FALSE(ledger.replyCame(2001));
}

// A machine too busy to run the link for a while: the replies read afterwards may have come at
// any time since the link last read, so the debts owed then are still owed. Judged at the late
// read, the reply owed to request 1's resend would answer request 2.
TEST(ReplyLedger, RepliesReadAfterTheLinkWasHeldUpAreMatchedAsOfItsLastRead) {
    for (const qint64 lateRead : {350, 390, 1000})
        for (const bool resentFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << lateRead << (resentFirst ? ", resent first" : ""));
            ReplyLedger ledger;
            ledger.sent(1, 0);
            ledger.sent(1, 40); // resent: the first frame's reply comes at 60, the resend's is owed
            EXPECT_EQ(ledger.replyCame(60), 1u);
            ledger.sent(2, 100);
            // The link's wait for request 2 may end before the read: it sends it again.
            if (resentFirst)
                ledger.sent(2, lateRead);
            const auto requests = ledger.repliesCame(lateRead, 2);
            EXPECT_EQ(requests, (std::vector<std::optional<quint64>>{1u, 2u}));
        }

    // A debt past its bound when the link read stays forgotten, however late the next read.
    ReplyLedger ledger;
    ledger.sent(3, 0);
    EXPECT_TRUE(ledger.repliesCame(350, 0).empty());
    ledger.sent(4, 400);
    EXPECT_EQ(ledger.repliesCame(2000, 1), (std::vector<std::optional<quint64>>{4u}));
}

TEST(ReplyReader, EachReplyOfAReadIsMatchedInTurnAndHalfARepliesWaits) {
    ReplyReader reader;
    reader.sent(1, 0);
    reader.sent(1, 40);
    reader.sent(2, 90);
    EXPECT_TRUE(reader.read(":NC-CV1", 95).empty()); // no CR yet
    EXPECT_EQ(reader.pendingBytes(), 7);

    // The rest of the first reply, the reply to the resend and the second request's in one read;
    // a fourth reply in it is owed to nobody.
    const auto replies = reader.read("a\r:NC-CV1b\r:NC-CV2\r:NC-CV?\r", 100);
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0].text, ":NC-CV1a\r");
    EXPECT_EQ(replies[0].request, 1u);
    EXPECT_EQ(replies[1].request, 1u);
    EXPECT_EQ(replies[2].text, ":NC-CV2\r");
    EXPECT_EQ(replies[2].request, 2u);
    EXPECT_FALSE(replies[3].request);
    EXPECT_EQ(reader.pendingBytes(), 0);

    reader.sent(3, 200);
    reader.read(":NC", 201);
    reader.clear(); // a new line: nothing half-read, nothing owed
    EXPECT_EQ(reader.owed(202), 0);
    EXPECT_EQ(reader.read("-CV3\r", 203).front().request, std::nullopt);
}
