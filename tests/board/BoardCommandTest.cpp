/*
 * Checks the text that goes to the board and the text that comes back. BoardCommand builders make
 * 17-character commands, or nothing when a value does not fit. BoardAnswer reads 16-character
 * status and identity answers. PendingCommand holds one unsent command and uses
 * BoardFrame::isSendable as its gate.
 */
#include "board/BoardCommand.h"
#include "board/BoardAnswer.h"
#include "board/BoardFrame.h"
#include "core/PendingCommand.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <optional>

using namespace helvant;

// Each expected string is a one-digit kind, a two-digit bed, eleven digits of tanning seconds and
// three of cooling seconds. For example, setTime(12, 900, 180) gives 7, 12, 00000000900 and 180;
// start and stop put 1 or 0 in the last digit.
TEST(BoardCommand, BuildersWriteTheBoardsLayout) {
    struct Case {
        const char* what;
        std::optional<QString> built;
        const char* expected;
    };
    const Case cases[] = {
        {"identify", BoardCommand::identify(), "20000000000000000"},
        {"set time bed 1, 120 s and 60 s", BoardCommand::setTime(1, 120, 60), "70100000000120060"},
        {"set time bed 4, 300 s and 180 s", BoardCommand::setTime(4, 300, 180), "70400000000300180"},
        {"set time bed 12, 15 min and 180 s", BoardCommand::setTime(12, 15 * 60, 180), "71200000000900180"},
        {"set time bed 16, widest times", BoardCommand::setTime(16, 99999999999LL, 999), "71699999999999999"},
        {"set time for a cancellation", BoardCommand::setTime(3, 0, 0), "70300000000000000"},
        {"start bed 1", BoardCommand::start(1), "80100000000000001"},
        {"stop bed 1", BoardCommand::stop(1), "80100000000000000"},
        {"start bed 9", BoardCommand::startStop(9, true), "80900000000000001"},
        {"stop bed 10", BoardCommand::startStop(10, false), "81000000000000000"},
        {"poll bed 1", BoardCommand::statusPoll(1), "90100000000000000"},
        {"poll bed 16", BoardCommand::statusPoll(16), "91600000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // built is optional, so a builder that refused one of these cases fails here instead of
        // being dereferenced empty.
        ASSERT_TRUE(c.built);
        EXPECT_EQ(*c.built, QString::fromLatin1(c.expected));
    }
}

// A bed outside 1 to 16, a negative time, or a time needing more digits than its field makes the
// builder return no value rather than a cut-down command.
TEST(BoardCommand, ValuesThatDoNotFitGiveNoCommand) {
    const std::optional<QString> refused[] = {
        BoardCommand::statusPoll(0),
        BoardCommand::statusPoll(17),
        BoardCommand::start(-1),
        BoardCommand::setTime(1, 120, 1000),         // cooling has 3 digits
        BoardCommand::setTime(1, 100000000000LL, 0), // tanning has 11
        BoardCommand::setTime(1, -1, 60),
        BoardCommand::setTime(1, 60, -1),
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(refused[i]);
    }
}

TEST(BoardAnswer, StatusAnswersDecode) {
    struct Case {
        const char* answer;
        std::optional<BedStatus> status;
    };
    // Read from these cases, a status is eight ignored characters, then a state digit (0 idle, 1
    // cooling, 2 waiting, 3 tanning), four digits of tanning seconds and three of cooling seconds.
    // So "0000000020600180" gives Waiting, 600 and 180; any other state digit, a short text or a
    // non-digit gives no status.
    const Case cases[] = {
        {"0000000030330180", BedStatus{BedState::Tanning, 330, 180}},
        {"0000000010000090", BedStatus{BedState::Cooling, 0, 90}},
        {"0000000020600180", BedStatus{BedState::Waiting, 600, 180}},
        {"0000000000000000", BedStatus{BedState::Idle, 0, 0}},
        // Characters 1-8 are not looked at.
        {"ABCDEFGH30330180", BedStatus{BedState::Tanning, 330, 180}},
        // Characters past the 16th, when a long reply leaves some, do not matter either.
        {"0000000030330180\r", BedStatus{BedState::Tanning, 330, 180}},
        {"0000000040330180", std::nullopt}, // no such state
        {"000000003033018", std::nullopt},  // short
        {"00000000303X0180", std::nullopt},
        {"000000003033018 ", std::nullopt},
        {"\r", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(BoardAnswer::decodeStatus(QString::fromLatin1(c.answer)), c.status);
    }
}

// Unlike the status decoder, the identity check allows nothing after the sixteen digits, so a
// trailing carriage return already fails.
TEST(BoardAnswer, OnlyTheExactIdentityIsTheBoard) {
    EXPECT_TRUE(BoardAnswer::isBoardIdentity(QStringLiteral("0000000000000001")));
    EXPECT_FALSE(BoardAnswer::isBoardIdentity(QStringLiteral("0000000000000002")));
    EXPECT_FALSE(BoardAnswer::isBoardIdentity(QStringLiteral("0000000000000001\r")));
    EXPECT_FALSE(BoardAnswer::isBoardIdentity(QString()));
}

// set overwrites the queued command rather than adding to it, so only the stop for bed 2 comes
// out. take empties the queue, and a take on an empty queue gives an empty string.
TEST(PendingCommand, ANewerRequestReplacesTheUnsentOne) {
    PendingCommand pending(BoardFrame::isSendable);
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(pending.set(*BoardCommand::start(1)));
    EXPECT_TRUE(pending.set(*BoardCommand::stop(2)));
    EXPECT_EQ(pending.take(), QStringLiteral("80200000000000000"));
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(pending.take().isEmpty());
}

// A refused set returns false and keeps the queued start for bed 5; this 16-character text fails
// the sendable check by its length.
TEST(PendingCommand, ATextThatIsNoCommandIsRefusedAndKeepsTheQueuedOne) {
    PendingCommand pending(BoardFrame::isSendable);
    ASSERT_TRUE(pending.set(*BoardCommand::start(5)));
    EXPECT_FALSE(pending.set(QStringLiteral("8050000000000001")));
    EXPECT_FALSE(pending.set(QString()));
    EXPECT_EQ(pending.take(), QStringLiteral("80500000000000001"));

    // A refusal on an empty queue adds nothing either, since this 18-character text is too long.
    EXPECT_FALSE(pending.set(QStringLiteral("805000000000000001")));
    EXPECT_TRUE(pending.isEmpty());
}
