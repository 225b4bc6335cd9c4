#include "board/LinkWatchdog.h"
#include "core/Clock.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>

using namespace helvant;

namespace {

// A requester that keeps every request until the test ends it.
class HeldRequester : public BoardRequester {
public:
    bool request(const QString&, AnswerHandler done) override {
        held.append(std::move(done));
        return true;
    }
    void answerAll(const std::optional<QString>& answer) {
        const auto handlers = std::exchange(held, {});
        for (const auto& done : handlers)
            done(answer);
    }
    QList<AnswerHandler> held;
};

class LinkWatchdogTest : public ::testing::Test {
protected:
    LinkWatchdogTest()
        : watchdog(clock, {[this] { events << QStringLiteral("lost"); },
                           [this] { events << QStringLiteral("restart"); },
                           [this] {
                               events << QStringLiteral("back");
                           }}),
          requester(inner, watchdog) {}

    // Advances the clock by ms in steps of 100 ms, checking at each, as the program's timer does.
    void pass(int ms) {
        for (int t = 0; t < ms; t += 100) {
            clock.set(clock.now().addMSecs(100));
            watchdog.check();
        }
    }
    void request() {
        requester.request(QStringLiteral("90100000000000000"), [this](const std::optional<QString>& a) {
            results << (a ? *a : QStringLiteral("-"));
        });
    }

    ManualClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    QStringList events;
    QStringList results;
    LinkWatchdog watchdog;
    HeldRequester inner;
    WatchedRequester requester;
};

} // namespace

TEST_F(LinkWatchdogTest, ARequestNeverFinishedLosesTheLinkAfterTwoSecondsAndRestartsItUntilAnAnswer) {
    request(); // and nothing comes back, as when the link hangs
    pass(1900);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(watchdog.isLost());
    pass(100);
    EXPECT_EQ(events, (QStringList{QStringLiteral("lost"), QStringLiteral("restart")}));
    EXPECT_TRUE(watchdog.isLost());
    // Still nothing: opened afresh again every two seconds, the loss told once.
    pass(4000);
    EXPECT_EQ(events, (QStringList{QStringLiteral("lost"), QStringLiteral("restart"),
                                   QStringLiteral("restart"), QStringLiteral("restart")}));
    // Requests that end without an answer do not end the loss.
    request();
    inner.answerAll(std::nullopt);
    EXPECT_TRUE(watchdog.isLost());
    // The first answer does, before its caller hears of it; the caller gets the answer.
    request();
    inner.answerAll(QStringLiteral("0000000000000000"));
    EXPECT_EQ(events.last(), QStringLiteral("back"));
    EXPECT_FALSE(watchdog.isLost());
    EXPECT_EQ(results.last(), QStringLiteral("0000000000000000"));
    const auto told = events.size();
    pass(5000);
    EXPECT_EQ(events.size(), told); // nothing owed, nothing to watch
}

TEST_F(LinkWatchdogTest, AnswersKeepItQuietAndUnansweredRequestsCountFromTheFirst) {
    // A poll answered every 100 ms for a minute.
    for (int i = 0; i < 600; ++i) {
        request();
        pass(100);
        inner.answerAll(QStringLiteral("0000000000000000"));
    }
    EXPECT_TRUE(events.isEmpty());
    // A board that stopped answering: requests keep ending without an answer.
    for (int i = 0; i < 19; ++i) {
        request();
        pass(100);
        inner.answerAll(std::nullopt);
    }
    EXPECT_TRUE(events.isEmpty());
    request();
    pass(100);
    EXPECT_EQ(events, (QStringList{QStringLiteral("lost"), QStringLiteral("restart")}));
}

TEST_F(LinkWatchdogTest, NoRequestsNoAlarm) {
    // The poll stopped while a report is built: nothing was asked, so nothing is missing.
    pass(10000);
    EXPECT_TRUE(events.isEmpty());
    // A clock set back does not make the silence longer.
    request();
    clock.set(clock.now().addSecs(-3600));
    pass(1900);
    EXPECT_TRUE(events.isEmpty());
}
