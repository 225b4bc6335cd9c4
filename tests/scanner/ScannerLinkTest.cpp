/*
 * Tests ScannerLink over a scanner simulator process and over a pseudo-terminal. The simulator
 * cases check that codes arrive once and in order for each way of ending them, including a pause.
 * The pseudo-terminal cases check the opening log, the line settings the speed sets, and the open
 * and closed signals. They also check failed openings, a port refused because the board holds it,
 * port name comparison, and reopening. Codes are collected through `codeScanned`, and state
 * changes are counted through `openChanged`.
 */
#include "scanner/ScannerLink.h"

#include "support/Printers.h"
#include "support/Pty.h"
#include "support/ScannerSimProcess.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace helvant;

namespace {

const QString ean13 = QStringLiteral("4607001771234");
const QString speed = QStringLiteral("38400");

// The six log lines of a successful opening, which start with the port name. The reopening test
// compares them with the second half of the log.
QStringList openingSteps(const QString& port) {
    return {QStringLiteral("открытие порта ") + port,
            QStringLiteral("порт открыт"),
            QStringLiteral("DCB считано"),
            QStringLiteral("DCB установлено"),
            QStringLiteral("тайм-ауты установлены"),
            QStringLiteral("Порт открыт успешно")};
}

// The codes the link hands on, collected as they reach the user-interface thread.
struct Received {
    // Collects codes through `codeScanned`, with the link as the connection's context object.
    // `waitFor` polls until that many have arrived and gives false if `waitUntil` gives up.
    explicit Received(ScannerLink& link) {
        QObject::connect(&link, &ScannerLink::codeScanned, &link,
                         [this](const QString& code) { codes.append(code); });
    }
    bool waitFor(int count) {
        return waitUntil([&] { return codes.size() >= count; });
    }
    QStringList codes;
};

struct TerminatorCase {
    const char* option;
    QStringList options;
};

void PrintTo(const TerminatorCase& c, std::ostream* os) {
    *os << c.option;
}

class ScannerOverSim : public ::testing::TestWithParam<TerminatorCase> {};

} // namespace

// Every way a scanner ends its codes, whole or split over two writes, gives the codes as
// scanned, each once and in order.
TEST_P(ScannerOverSim, DeliversEachCodeOnce) {
    ScannerSimProcess sim(GetParam().options);
    ASSERT_TRUE(sim.isReady());
    ScannerLink link;
    Received received(link);
    ASSERT_TRUE(link.openScanner(sim.path(), speed));

    sim.scan({ean13, QStringLiteral("2000000000015"), QStringLiteral("77")});
    ASSERT_TRUE(received.waitFor(3)) << received.codes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(received.codes, (QStringList{ean13, QStringLiteral("2000000000015"), QStringLiteral("77")}));
    // Nothing else arrives later (a CR LF pair is one end, not an empty code plus one).
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(received.codes.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Terminators, ScannerOverSim,
    ::testing::Values(TerminatorCase{"cr", {}}, TerminatorCase{"crlf", {QStringLiteral("--crlf")}},
                      TerminatorCase{"lf", {QStringLiteral("--lf")}},
                      TerminatorCase{"cr_split", {QStringLiteral("--split")}},
                      TerminatorCase{"crlf_split", {QStringLiteral("--crlf"), QStringLiteral("--split")}}),
    [](const auto& info) { return std::string(info.param.option); });

TEST(ScannerLink, AScannerWithoutCrOrLfEndsCodesByAPauseThatDropsTheirLastCharacter) {
    ScannerSimProcess sim({QStringLiteral("--none")});
    ASSERT_TRUE(sim.isReady());
    ScannerLink link;
    Received received(link);
    ASSERT_TRUE(link.openScanner(sim.path(), speed));
    // The simulator sends with no terminator. The appended `#` is the character the pause drops,
    // so the link hands on the 13 digits alone.
    sim.scan({ean13 + QLatin1Char('#')});
    ASSERT_TRUE(received.waitFor(1));
    EXPECT_EQ(received.codes, QStringList{ean13});
}

// Opens a pseudo-terminal at 19200 and reads the line settings back from its other end: 8 data
// bits, no parity and 1 stop bit. `openChanged` must fire exactly twice, true on opening and false
// on closing, and `logLine` six times.
TEST(ScannerLink, OpeningLogsEveryStepSetsTheStoredSpeedAndShowsItsState) {
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    ScannerLink link;
    QSignalSpy state(&link, &ScannerLink::openChanged);
    QSignalSpy lines(&link, &ScannerLink::logLine);
    ASSERT_TRUE(link.openScanner(pty.slavePath(), QStringLiteral("19200")));
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.log(), openingSteps(pty.slavePath()));
    const Pty::LineSettings line = pty.lineSettings();
    EXPECT_EQ(line.baud, 19200u);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_FALSE(line.parity);
    EXPECT_EQ(line.stopBits, 1);
    // The log lines reach the user-interface thread too, in order.
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 6; }));
    EXPECT_EQ(lines.at(5).at(0).toString(), QStringLiteral("Порт открыт успешно"));

    link.closeScanner();
    EXPECT_FALSE(link.isOpen());
    ASSERT_EQ(state.size(), 2);
    EXPECT_TRUE(state.at(0).at(0).toBool());
    EXPECT_FALSE(state.at(1).at(0).toBool());
    EXPECT_EQ(ScannerLink::buttonCaption(true), QStringLiteral("Сканер подключен"));
    EXPECT_EQ(ScannerLink::buttonCaption(false), QStringLiteral("Отключена"));
}

// Each case uses a fresh pseudo-terminal. The open must fail with no `openChanged` signal, and its
// last log line shows the step where it stopped. Speeds that are not whole numbers stop before the
// DCB, while speed 0 stops when the DCB is set.
TEST(ScannerLink, AFailedOpeningLogsWhereItStoppedAndLeavesTheLinkClosed) {
    struct Case {
        const char* why;
        QString speed;
        QString lastLine;
    };
    const Case cases[] = {
        {"a speed that is not a whole number", QStringLiteral("38400a"),
         QStringLiteral("скорость \"38400a\" не целое число")},
        {"an empty speed", QString(), QStringLiteral("скорость \"\" не целое число")},
        {"a speed the port refuses", QStringLiteral("0"), QStringLiteral("DCB не установлено")},
    };
    for (const Case& c : cases) {
        Pty pty;
        ASSERT_TRUE(pty.isValid());
        ScannerLink link;
        QSignalSpy state(&link, &ScannerLink::openChanged);
        EXPECT_FALSE(link.openScanner(pty.slavePath(), c.speed)) << c.why;
        EXPECT_FALSE(link.isOpen()) << c.why;
        EXPECT_EQ(link.log().last(), c.lastLine) << c.why;
        EXPECT_TRUE(state.isEmpty()) << c.why;
        // The port was closed again: it opens at once with a good speed.
        EXPECT_TRUE(link.openScanner(pty.slavePath(), speed)) << c.why;
    }
}

// When the port itself fails to open, the log has only two lines: the port name and the failure.
TEST(ScannerLink, ANonexistentPortLogsItsNameThenNotOpened) {
    ScannerLink link;
    const QString name = QStringLiteral("/dev/helvant-no-such-port");
    EXPECT_FALSE(link.openScanner(name, speed));
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.log(),
              (QStringList{QStringLiteral("открытие порта ") + name, QStringLiteral("порт не открыт")}));
}

// `setHeldByBoard` is asked with the path exactly as passed to `openScanner`. It compares that
// path through `samePort` with the device's canonical path. A refusal logs the board line between
// the port name and the not-opened line.
TEST(ScannerLink, RefusesThePortTheBoardHolds) {
    ScannerSimProcess sim;
    ASSERT_TRUE(sim.isReady());
    ScannerLink link;
    QString asked;
    // The board holds the simulator's device, named by its own path rather than the link.
    const QString device = QFileInfo(sim.path()).canonicalFilePath();
    link.setHeldByBoard([&](const QString& port) {
        asked = port;
        return ScannerLink::samePort(port, device);
    });
    EXPECT_FALSE(link.openScanner(sim.path(), speed));
    EXPECT_EQ(asked, sim.path());
    EXPECT_EQ(link.log(), (QStringList{QStringLiteral("открытие порта ") + sim.path(),
                                       QStringLiteral("порт занят платой управления"),
                                       QStringLiteral("порт не открыт")}));
    EXPECT_FALSE(link.isOpen());
}

// A bare name matches its path under /dev, different names differ, and two empty names are not the
// same port.
TEST(ScannerLink, SamePortFollowsLinksAndBareNames) {
    EXPECT_TRUE(ScannerLink::samePort(QStringLiteral("ttyS0"), QStringLiteral("/dev/ttyS0")));
    EXPECT_FALSE(ScannerLink::samePort(QStringLiteral("ttyS0"), QStringLiteral("ttyS1")));
    EXPECT_FALSE(ScannerLink::samePort(QString(), QString()));
}

// A second `openScanner` on the same link closes the first connection and then opens again. So the
// log holds a second set of six steps after the first, and `openChanged` fires three times.
TEST(ScannerLink, OpeningTwiceLeavesOneLinkAndCodesOfTheClosedOneAreNotHandedOn) {
    ScannerSimProcess sim;
    ASSERT_TRUE(sim.isReady());
    ScannerLink link;
    Received received(link);
    QSignalSpy state(&link, &ScannerLink::openChanged);
    ASSERT_TRUE(link.openScanner(sim.path(), speed));
    // The port is held exclusively, so this succeeds only because the first is closed first.
    ASSERT_TRUE(link.openScanner(sim.path(), speed));
    EXPECT_EQ(link.log().mid(6), openingSteps(sim.path()));
    ASSERT_EQ(state.size(), 3); // open, closed, open

    // A second link on the same port is refused: one link holds it.
    ScannerLink other;
    EXPECT_FALSE(other.openScanner(sim.path(), speed));

    sim.scan({ean13});
    ASSERT_TRUE(received.waitFor(1));
    link.closeScanner();
    // This code is sent after `closeScanner`, and after waiting 200 it must not appear among the
    // codes.
    sim.scan({QStringLiteral("99")});
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(received.codes, QStringList{ean13});
}
