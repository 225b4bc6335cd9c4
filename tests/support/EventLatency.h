#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Runs the event loop for runMs while a helper thread posts a zero-time event to this thread
// every 10 ms; returns how long each event waited before it ran, in milliseconds. While the
// thread is free an event runs within a fraction of a millisecond; while it waits on something
// the events wait with it.
inline std::vector<double> postedEventDelays(int runMs) {
    using SteadyClock = std::chrono::steady_clock;
    std::vector<double> delays;
    QObject receiver;
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        auto next = SteadyClock::now();
        while (!stop) {
            const auto posted = SteadyClock::now();
            QTimer::singleShot(0, &receiver, [&delays, posted] {
                delays.push_back(
                    std::chrono::duration<double, std::milli>(SteadyClock::now() - posted).count());
            });
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    });
    QEventLoop loop;
    QTimer::singleShot(runMs, &loop, &QEventLoop::quit);
    loop.exec();
    stop = true;
    poster.join();
    // The events still queued run now, while their receiver exists.
    QCoreApplication::processEvents();
    return delays;
}
