#include "board/BoardPort.h"
#include "board/BoardCommand.h"
#include "board/BoardFrame.h"

#include "support/Printers.h"
#include "support/Pty.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cerrno>
#include <map>

using namespace helvant;

namespace {

QByteArray statusReply(const char* answer) {
    return QByteArray(":NC-CV00") + answer + "00\r";
}

// The port on this thread, on a pseudo-terminal whose board side the test plays.
class BoardPortOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(port.open(pty.slavePath()));
    }

    // Hands the request over the way the link does: as a call queued on the port's thread. That
    // thread's last failed system call left EAGAIN behind, as a lock the screen thread holds
    // does when the link thread posts a result to it.
    void post(quint64 id, const QString& command) {
        QMetaObject::invokeMethod(
            &port,
            [this, id, frame = BoardFrame::frame(command)] {
                errno = EAGAIN;
                port.request(id, frame);
            },
            Qt::QueuedConnection);
    }

    // The frames sent, read while the port's events run.
    QByteArray sentFrames(qsizetype count) {
        QByteArray sent;
        waitUntil([&] {
            sent += pty.read(count - sent.size(), 5);
            return sent.size() >= count;
        });
        return sent;
    }

    bool waitForResult(quint64 id) {
        return waitUntil([&] { return results.count(id) > 0; });
    }

    Pty pty;
    std::map<quint64, std::optional<QByteArray>> results;
    QStringList log;
    BoardPort port{[this](quint64 id, const std::optional<QByteArray>& reply) { results[id] = reply; },
                   [this](const QString& line) {
                       log << line;
                   }};
};

} // namespace

// The board's reply and the next request reach the link thread in the same turn of its event
// loop. Sending the request must not read the port behind the event loop's back: the loop would
// then find nothing where it was told there is a reply, read the stale error code as a device
// gone, and the port would stop reading and be closed, so that the board is never sent to again.
TEST_F(BoardPortOnPty, AReplyComingAsTheNextRequestIsHandedOverLeavesTheLinkWorking) {
    const QString first = *BoardCommand::statusPoll(1);
    const QString second = *BoardCommand::statusPoll(2);
    const QString third = *BoardCommand::statusPoll(3);

    ASSERT_TRUE(pty.write(statusReply("0000000020600180")));
    post(1, first);
    ASSERT_TRUE(waitForResult(1));
    EXPECT_EQ(sentFrames(BoardFrame::frameLength), BoardFrame::frame(first));

    // The next requests still go out and their replies still come in.
    for (const auto& [id, command] : {std::pair{2u, second}, std::pair{3u, third}}) {
        post(id, command);
        ASSERT_EQ(sentFrames(BoardFrame::frameLength), BoardFrame::frame(command)) << id;
        ASSERT_TRUE(pty.write(statusReply("0000000030330180")));
        ASSERT_TRUE(waitForResult(id)) << id;
        ASSERT_TRUE(results[id]) << id;
        EXPECT_EQ(*results[id], statusReply("0000000030330180")) << id;
    }
    EXPECT_FALSE(log.contains(QStringLiteral("Ошибка передачи")));
}
