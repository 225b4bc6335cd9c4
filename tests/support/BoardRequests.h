#pragma once

#include "board/BoardLink.h"

#include "support/BoardSimProcess.h"

#include <QElapsedTimer>

#include <optional>

// One request on the link, followed to its end.
struct RequestOutcome {
    bool finished = false;
    std::optional<QString> answer;
    // From the hand-over to the result.
    qint64 elapsedMs = 0;
};

// Hands command to link and lets events through until its result comes (or timeoutMs passes).
inline RequestOutcome requestAndWait(helvant::BoardLink& link, const QString& command, int timeoutMs = 3000) {
    RequestOutcome outcome;
    QElapsedTimer timer;
    timer.start();
    const bool sent = link.request(command, [&](const std::optional<QString>& answer) {
        outcome.finished = true;
        outcome.answer = answer;
        outcome.elapsedMs = timer.elapsed();
    });
    if (sent)
        waitUntil([&] { return outcome.finished; }, timeoutMs);
    return outcome;
}
