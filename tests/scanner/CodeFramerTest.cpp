/*
 * Tests CodeFramer, which cuts a byte stream into scanned codes that arrive in reads of any size.
 * A table of cases feeds each read in order and compares all the codes returned. Separate tests
 * cover ending a code by `pause()` and a megabyte of random bytes. The random stream is checked
 * against `expectedCodes`, a plain splitter. It is fed once in random chunks and once a byte at a
 * time, and the bytes the framer holds between feeds must stay within `maxCodeLength + 1`.
 */
#include "scanner/CodeFramer.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <random>

using namespace helvant;

namespace {

const QByteArray ean13 = "4607001771234";

// `reads` are fed one after another to one framer, and `codes` is everything all those feeds
// return together; `why` names the case in failure output.
struct FeedCase {
    const char* why;
    QList<QByteArray> reads;
    QStringList codes;
};

// Lets gtest print a case by its description instead of dumping the byte lists.
void PrintTo(const FeedCase& c, std::ostream* os) {
    *os << c.why;
}

class Framing : public ::testing::TestWithParam<FeedCase> {};

} // namespace

TEST_P(Framing, CutsReadsIntoCodes) {
    CodeFramer framer;
    // Codes from all reads are joined, so a code finished only by a later read still counts once.
    QStringList codes;
    for (const QByteArray& read : GetParam().reads)
        codes += framer.feed(read);
    EXPECT_EQ(codes, GetParam().codes) << GetParam().why;
}

// The 64 and 65 character cases fix where the length limit falls; a too-long run is dropped whole,
// and the code after its terminator still comes through.
INSTANTIATE_TEST_SUITE_P(
    Reads, Framing,
    ::testing::Values(
        FeedCase{
            "a carriage return ends a code and is dropped", {ean13 + "\r"}, {QString::fromLatin1(ean13)}},
        FeedCase{"a CR LF pair ends one code", {ean13 + "\r\n"}, {QString::fromLatin1(ean13)}},
        FeedCase{"a line feed alone ends a code", {ean13 + "\n"}, {QString::fromLatin1(ean13)}},
        FeedCase{"a code split over two reads is one code",
                 {ean13.left(5), ean13.mid(5) + "\r"},
                 {QString::fromLatin1(ean13)}},
        FeedCase{"the CR LF pair split between reads", {"123\r", "\n456\r", "\n"}, {"123", "456"}},
        FeedCase{"several codes in one read, in order", {"1\r2\r\n3\n"}, {"1", "2", "3"}},
        FeedCase{"empty codes are ignored", {"\r\n\r\n\n\r"}, {}},
        FeedCase{"a zero byte is no part of a code",
                 {QByteArray("12\0"
                             "3\r",
                             5)},
                 {"123"}},
        FeedCase{"64 characters are a code", {QByteArray(64, '7') + "\r"}, {QString(64, QLatin1Char('7'))}},
        FeedCase{"65 characters are not", {QByteArray(65, '7') + "\r"}, {}},
        FeedCase{"a long run is skipped up to its end, the next code comes through",
                 {QByteArray(500, 'x'), QByteArray(500, 'x') + "\r42\r"},
                 {"42"}},
        FeedCase{"no end, no code yet", {ean13}, {}}));

// `feed` returns nothing without CR or LF, and `pause()` returns what is held minus its last
// character, here the tab.
TEST(Framing, APauseEndsACodeAndDropsItsLastCharacter) {
    CodeFramer framer;
    EXPECT_TRUE(framer.feed(ean13 + "\t").isEmpty());
    EXPECT_TRUE(framer.hasPending());
    EXPECT_EQ(framer.pause(), QString::fromLatin1(ean13));
    EXPECT_FALSE(framer.hasPending());

    // A single character is only the terminator; a long run is no code.
    framer.feed("\t");
    EXPECT_EQ(framer.pause(), QString());
    framer.feed(QByteArray(100, '9'));
    EXPECT_EQ(framer.pause(), QString());
    // After a pause the next code starts afresh.
    EXPECT_EQ(framer.feed("55\r"), QStringList{"55"});
}

namespace {

// The codes a byte stream holds, by the plain rule: split at CR and LF, drop NULs and
// empty or overlong pieces.
QStringList expectedCodes(const QByteArray& stream) {
    // `tooLong` is set only past `maxCodeLength + 1` characters. A piece one longer than the limit
    // survives the loop and is dropped by `removeIf` below. Longer runs are cleared as soon as
    // they pass that size, and their later characters are skipped until the next CR or LF. With a
    // limit of 64, a 65-character piece is kept here and removed at the end, while a 66th
    // character sets `tooLong`.
    QStringList codes;
    QByteArray piece;
    bool tooLong = false;
    for (const char c : stream) {
        if (c == '\r' || c == '\n') {
            if (!piece.isEmpty() && !tooLong)
                codes.append(QString::fromLatin1(piece));
            piece.clear();
            tooLong = false;
        } else if (c != '\0' && !tooLong) {
            piece.append(c);
            if (piece.size() > CodeFramer::maxCodeLength + 1) {
                tooLong = true;
                piece.clear();
            }
        }
    }
    codes.removeIf([](const QString& c) { return c.size() > CodeFramer::maxCodeLength; });
    return codes;
}

} // namespace

TEST(Framing, AMegabyteOfRandomBytesInReadsOfAnySizeGivesEveryTerminatedCodeOnce) {
    // A fixed seed makes both the stream and the chunk sizes the same on every run.
    std::mt19937 random(20261216);
    QByteArray stream(1 << 20, Qt::Uninitialized);
    for (char& c : stream)
        c = static_cast<char>(random() & 0xFF);
    // Some real codes among the noise, so the comparison also covers codes of normal length.
    for (int at = 1000; at + 20 < stream.size(); at += 50000)
        stream.replace(at, 16, "\r" + ean13 + "\r\n");
    const QStringList expected = expectedCodes(stream);
    // Requiring over 1000 codes makes sure the noise alone yields many short codes to compare.
    ASSERT_GT(expected.size(), 1000);

    CodeFramer inChunks;
    QStringList got;
    qsizetype mostHeld = 0;
    for (qsizetype at = 0; at < stream.size();) {
        // Chunks are 1 to 300 bytes, and the last one is cut to what remains.
        const qsizetype size = std::min<qsizetype>(1 + random() % 300, stream.size() - at);
        got += inChunks.feed(stream.mid(at, size));
        // The largest `pendingBytes` seen between feeds shows that long runs of noise are not
        // buffered whole.
        mostHeld = std::max(mostHeld, inChunks.pendingBytes());
        at += size;
    }
    EXPECT_EQ(got, expected);
    EXPECT_LE(mostHeld, CodeFramer::maxCodeLength + 1);

    CodeFramer byteByByte;
    got.clear();
    for (const char c : stream) {
        got += byteByByte.feed(QByteArray(1, c));
        // `mostHeld` is not reset, so the second bound covers both runs.
        mostHeld = std::max(mostHeld, byteByByte.pendingBytes());
    }
    EXPECT_EQ(got, expected);
    EXPECT_LE(mostHeld, CodeFramer::maxCodeLength + 1);
    EXPECT_GE(got.count(QString::fromLatin1(ean13)), 20);
}
