#pragma once

#include "beds/BedPoll.h"

#include "support/WaitUntil.h"

#include <functional>

// Ticks poll as Timer1 does, the next tick once the last one's requests have their results,
// until done() holds after a tick's results (or timeoutMs has passed). A slow board or a busy
// machine makes it take longer, never miss a state.
inline bool tickUntil(helvant::BedPoll& poll, const std::function<bool()>& done, int timeoutMs = 20000) {
    return waitUntil(
        [&] {
            if (poll.inFlight())
                return false;
            if (done())
                return true;
            poll.tick();
            return false;
        },
        timeoutMs);
}
