#pragma once

#include "board/BoardRequester.h"

#include <QDateTime>

#include <functional>

namespace helvant {

class Clock;

// Watches the board's answers while the board is present. Once requests have gone out and none
// has been answered for silenceLimitMs, the link counts as lost: lost() runs, then restart(),
// and restart() runs again after every further silenceLimitMs without an answer. The first
// answer after that ends the loss: back() runs. Whatever keeps the link from answering (a board
// switched off, an adapter pulled out, a request the link never finishes), the program learns
// of it and the link is opened afresh.
class LinkWatchdog {
public:
    static constexpr qint64 silenceLimitMs = 2000;

    struct Actions {
        std::function<void()> lost;
        std::function<void()> restart;
        std::function<void()> back;
    };

    explicit LinkWatchdog(const Clock& clock, Actions actions = {})
        : m_clock(clock), m_actions(std::move(actions)) {}
    void setActions(Actions actions) { m_actions = std::move(actions); }

    // A request was handed to the link.
    void requested();
    // A request was answered by the board.
    void answered();
    // Run regularly while the board is present (a few times a second).
    void check();
    bool isLost() const { return m_lost; }

private:
    const Clock& m_clock;
    Actions m_actions;
    // Since when requests have gone out without an answer; null while none is owed one.
    QDateTime m_silentSince;
    bool m_lost = false;
};

// Requests through another requester, each made known to the watchdog with its answer.
class WatchedRequester final : public BoardRequester {
public:
    WatchedRequester(BoardRequester& inner, LinkWatchdog& watchdog) : m_inner(inner), m_watchdog(watchdog) {}
    bool request(const QString& command, AnswerHandler done) override;
    bool linkLost() const override { return m_watchdog.isLost(); }

private:
    BoardRequester& m_inner;
    LinkWatchdog& m_watchdog;
};

} // namespace helvant
