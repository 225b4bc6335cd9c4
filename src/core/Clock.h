#pragma once

#include "core/Date.h"

#include <QDateTime>

#include <atomic>

namespace helvant {

// The one source of "now" and "today". Tests give the program a clock they set.
class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time.
    virtual QDateTime now() const = 0;

    Date today() const;
    QTime timeOfDay() const { return now().time(); }
};

// The computer's local clock.
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until it is set or advanced.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start) : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& t) { m_now = t; }
    void advanceSeconds(qint64 s) { m_now = m_now.addSecs(s); }

private:
    QDateTime m_now;
};

// Where a program on a server database takes "now" from: the clock it is given, or the server's
// time read through that clock.
enum class TimeSource { Station, Server };

// The server's time told by a station's clock: the station's clock plus the difference to the
// server that the database connection measured, so stations whose clocks disagree file their
// sales, journal and sale numbers under one day. The time of day stays the station's zone's (the
// stations of one salon share it); only the station's error is taken out. Read from any thread.
class ServerClock final : public Clock {
public:
    explicit ServerClock(const Clock& station) : m_station(station) {}
    QDateTime now() const override { return m_station.now().addMSecs(offset()); }
    const Clock& station() const { return m_station; }
    // Server time minus station time, in milliseconds.
    qint64 offset() const { return m_offset.load(std::memory_order_relaxed); }
    void setOffset(qint64 milliseconds) { m_offset.store(milliseconds, std::memory_order_relaxed); }

private:
    const Clock& m_station;
    std::atomic<qint64> m_offset{0};
};

} // namespace helvant
