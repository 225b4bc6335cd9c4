#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

namespace helvant {

// Lets a build's progress through a few times a second, however many days or rows it walks: a
// value passes when it differs from the last one passed and the interval has gone by since then
// (the first value passes at once). Time is read from a monotonic source in milliseconds; tests
// give their own.
class ProgressThrottle {
public:
    using Milliseconds = std::function<qint64()>;
    static constexpr qint64 kIntervalMs = 250;

    explicit ProgressThrottle(Milliseconds now = {}, qint64 intervalMs = kIntervalMs);

    // True when percent is to be passed on now.
    bool pass(int percent);

private:
    qint64 elapsed() const;

    Milliseconds m_now;
    QElapsedTimer m_timer;
    qint64 m_interval;
    qint64 m_passedAt = 0;
    int m_passed = -1;
};

} // namespace helvant
