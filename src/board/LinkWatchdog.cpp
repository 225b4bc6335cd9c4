/*
 * Tracks how long requests have gone unanswered; check() is polled to judge the silence and turn
 * it into the lost, restart and back actions, while WatchedRequester reports each request and each
 * answer.
 */
#include "board/LinkWatchdog.h"

#include "core/Clock.h"

namespace helvant {

void LinkWatchdog::requested() {
    // Only the first unanswered request sets the start, so later requests do not push it forward.
    if (m_silentSince.isNull())
        m_silentSince = m_clock.now();
}

void LinkWatchdog::answered() {
    m_silentSince = QDateTime();
    if (!m_lost)
        return;
    m_lost = false;
    if (m_actions.back)
        m_actions.back();
}

void LinkWatchdog::check() {
    if (m_silentSince.isNull())
        return;
    const QDateTime now = m_clock.now();
    // A clock set back counts the silence from now.
    if (now < m_silentSince)
        m_silentSince = now;
    if (m_silentSince.msecsTo(now) < silenceLimitMs)
        return;
    // The count starts again here, so with silence from t=0 the restart action runs near 2000 ms,
    // 4000 ms and so on.
    m_silentSince = now;
    if (!m_lost) {
        m_lost = true;
        if (m_actions.lost)
            m_actions.lost();
    }
    if (m_actions.restart)
        m_actions.restart();
}

bool WatchedRequester::request(const QString& command, AnswerHandler done) {
    // Before the hand-over, as a requester may answer at once.
    m_watchdog.requested();
    return m_inner.request(command, [this, done = std::move(done)](const std::optional<QString>& answer) {
        // A request that ended without an answer does not end the silence.
        if (answer)
            m_watchdog.answered();
        if (done)
            done(answer);
    });
}

} // namespace helvant
