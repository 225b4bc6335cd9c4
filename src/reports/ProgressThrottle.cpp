/*
 * Gates progress values by change and elapsed time, using the given clock or else its own timer.
 */
#include "reports/ProgressThrottle.h"

namespace helvant {

ProgressThrottle::ProgressThrottle(Milliseconds now, qint64 intervalMs)
    : m_now(std::move(now)), m_interval(intervalMs) {
    if (!m_now)
        m_timer.start();
}

qint64 ProgressThrottle::elapsed() const {
    return m_now ? m_now() : m_timer.elapsed();
}

bool ProgressThrottle::pass(int percent) {
    if (percent == m_passed)
        return false;
    const qint64 at = elapsed();
    // Before any pass m_passed is -1, so the first value skips the interval check.
    if (m_passed >= 0 && at - m_passedAt < m_interval)
        return false;
    m_passed = percent;
    m_passedAt = at;
    return true;
}

} // namespace helvant
