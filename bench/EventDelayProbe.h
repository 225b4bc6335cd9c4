#pragma once

// How long events posted to a thread wait there: what the screens' benchmarks measure the
// user-interface thread's stalls with.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace bench {

// Posts a probe to the screen's thread every 5 ms from a thread of its own and records how long
// each probe waited there before it ran: what a window manager's ping or a key press would wait.
class EventDelayProbe {
public:
    explicit EventDelayProbe(QObject* screenThreadObject) : m_target(screenThreadObject) {
        m_clock.start();
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                const qint64 posted = m_clock.nsecsElapsed();
                ++m_posted;
                QMetaObject::invokeMethod(
                    m_target,
                    [this, posted] {
                        m_delaysMs.push_back(static_cast<double>(m_clock.nsecsElapsed() - posted) / 1e6);
                        m_postedNs.push_back(posted);
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~EventDelayProbe() { stop(); }

    // Stops posting and lets every probe already posted run.
    void stop() {
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_thread.join();
        while (static_cast<int>(m_delaysMs.size()) < m_posted.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    double percentileMs(double p) const {
        if (m_delaysMs.empty())
            return 0;
        std::vector<double> sorted = m_delaysMs;
        std::sort(sorted.begin(), sorted.end());
        const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
        return sorted[at];
    }
    // The probe's clock, for maxMsPostedBefore.
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }
    // The longest wait of the probes posted before the moment given (by nowNs()).
    double maxMsPostedBefore(qint64 ns) const {
        double most = 0;
        for (std::size_t i = 0; i < m_delaysMs.size(); ++i)
            if (m_postedNs[i] < ns)
                most = std::max(most, m_delaysMs[i]);
        return most;
    }
    double maxMs() const {
        return m_delaysMs.empty() ? 0 : *std::max_element(m_delaysMs.begin(), m_delaysMs.end());
    }

private:
    QObject* m_target;
    QElapsedTimer m_clock;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_posted{0};
    std::vector<double> m_delaysMs; // the screen's thread's own
    std::vector<qint64> m_postedNs; // of each delay, when its probe was posted
};

} // namespace bench
