/*
 * Checks how a command becomes a frame and how a reply becomes an answer. BoardFrame::frame wraps
 * a sendable 17-character command with a lead byte, a prefix, a two-hex-digit checksum and a
 * carriage return. ReplyAssembler gathers read pieces into whole replies, and
 * BoardFrame::answerOfReply cuts the answer text out of each one.
 */
#include "board/BoardFrame.h"
#include "board/ReplyAssembler.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace helvant;

namespace {

// The whole frame is 27 bytes: the 0xFF byte, six prefix characters, the 17-character command, two
// checksum characters and the carriage return, matching frameLength.
QByteArray expectedFrame(const char* command, const char* checksum) {
    return QByteArray(1, '\xFF') + ":NC-CV" + command + checksum + "\r";
}

} // namespace

TEST(BoardFrame, FramesCarryTheCommandAndItsChecksum) {
    struct Case {
        const char* command;
        const char* checksum;
    };
    // The checksum depends only on which characters appear, not their order, as the two cases with
    // 91 show.
    const Case cases[] = {
        {"20000000000000000", "89"},
        {"90100000000000000", "91"},
        // The same characters in another order: the same sum.
        {"80100000000000001", "91"},
        {"90200000000000000", "92"},
        {"70100000000120060", "98"},
        // Sums past 255 wrap; digits above 9 are upper-case letters.
        {"99999999999999999", "20"},
        {"71200000000900180", "A3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const QByteArray f = BoardFrame::frame(QString::fromLatin1(c.command));
        EXPECT_EQ(f.size(), BoardFrame::frameLength);
        EXPECT_EQ(f, expectedFrame(c.command, c.checksum));
    }
}

// isSendable and frame agree: every text that isSendable refuses also makes frame return an empty
// array, so nothing is framed from it.
TEST(BoardFrame, OnlySeventeenPrintableAsciiCharactersMakeAFrame) {
    const QString refused[] = {
        QString(),
        QStringLiteral("2000000000000000"),   // 16
        QStringLiteral("200000000000000000"), // 18
        QStringLiteral("2000000000000000й"),
        QStringLiteral("2000000000000000\r"),
    };
    for (const QString& command : refused) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_FALSE(BoardFrame::isSendable(command));
        EXPECT_TRUE(BoardFrame::frame(command).isEmpty());
    }
}

TEST(BoardFrame, AnswerIsCharactersNineToTwentyFourAndWhatFollowsTheFortyNinth) {
    struct Case {
        QByteArray reply;
        QString answer;
    };
    // tail50 has 8 + 16 + 25 = 49 characters before "xyz\r", so its answer is the sixteen digits
    // followed by that tail.
    const QByteArray tail50 = "ABCDEFGH"
                              "0000000000000001" +
                              QByteArray(25, '-') + "xyz\r";
    // A reply shorter than 24 characters gives whatever follows its eighth, as the 9- and
    // 21-character cases show. Each byte maps to one character, so 0xE9 becomes é.
    const Case cases[] = {
        {":NC-CV00"
         "0000000000000001"
         "5A\r",
         QStringLiteral("0000000000000001")},
        {"12345678\r", QStringLiteral("\r")},
        {"12345678"
         "ABCDEFGHIJKL\r",
         QStringLiteral("ABCDEFGHIJKL\r")},
        {tail50, QStringLiteral("0000000000000001xyz\r")},
        // Bytes above 127 are one character each.
        {QByteArray("12345678") + "\xE9" + "00000000000000A\r", QStringLiteral("é00000000000000A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        EXPECT_EQ(BoardFrame::answerOfReply(c.reply), c.answer);
    }
}

TEST(ReplyAssembler, JoinsPiecesUntilAReadEndsWithCr) {
    const QByteArray reply = ":NC-CV00"
                             "0000000000000001"
                             "5A\r";
    struct Case {
        const char* name;
        std::vector<QByteArray> pieces;
        // One entry per completed reply, in order.
        std::vector<QString> answers;
        QByteArray pendingAfter;
    };
    // In "no CR then CR" the 32 bytes are NOISE plus the reply, so characters 9 to 24 start at the
    // prefix's hyphen. In "two replies in one read" the 54 bytes give the first reply's digits
    // plus characters 50 to 54, "8000\r", taken from the end of the second reply.
    const std::vector<Case> cases = {
        {"one read", {reply}, {QStringLiteral("0000000000000001")}, {}},
        {"ten and seventeen bytes",
         {reply.left(10), reply.mid(10)},
         {QStringLiteral("0000000000000001")},
         {}},
        {"piece without CR waits", {reply.left(26)}, {}, reply.left(26)},
        // Text without CR is joined to the next reply, and the answer is cut from the whole.
        {"no CR then CR", {"NOISE", reply}, {QStringLiteral("-CV0000000000000")}, {}},
        // A CR inside a read does not end the reply; only a read ending with CR does.
        {"CR inside a read", {reply + "PART", "REST\r"}, {QStringLiteral("0000000000000001")}, {}},
        // Only the first reply's answer counts; what lies past the 49th character follows it.
        {"two replies in one read",
         {reply + ":NC-CV00"
                  "0000000030330180"
                  "00\r"},
         {QStringLiteral("0000000000000001"
                         "8000\r")},
         {}},
        {"replies one after another",
         {reply, ":NC-CV00"
                 "0000000030330180"
                 "00\r"},
         {QStringLiteral("0000000000000001"), QStringLiteral("0000000030330180")},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyAssembler assembler;
        std::vector<QString> answers;
        for (const QByteArray& piece : c.pieces) {
            // feed returns a value only when a piece ends with CR, and that value is everything
            // pending plus the piece; pending() shows what still waits for a CR.
            if (const auto complete = assembler.feed(piece))
                answers.push_back(BoardFrame::answerOfReply(*complete));
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(assembler.pending(), c.pendingAfter);
    }
}

// 5000 bytes go in as 100-byte pieces with no CR, so feed yields nothing and pending keeps only
// the last maxPending bytes, dropping older ones.
TEST(ReplyAssembler, TextThatNeverEndsKeepsOnlyItsLastKibibyte) {
    ReplyAssembler assembler;
    QByteArray noise;
    for (int i = 0; i < 5000; ++i)
        noise.append(static_cast<char>('A' + i % 26));
    for (int i = 0; i < 5000; i += 100)
        EXPECT_FALSE(assembler.feed(noise.mid(i, 100)));
    EXPECT_EQ(assembler.pending(), noise.right(ReplyAssembler::maxPending));

    // The next reply still completes, joined to what was kept.
    const auto complete = assembler.feed("\r");
    // The kept tail plus the CR comes back as one reply, after which pending is empty again.
    ASSERT_TRUE(complete);
    EXPECT_EQ(*complete, noise.right(ReplyAssembler::maxPending) + "\r");
    EXPECT_TRUE(assembler.pending().isEmpty());
}
