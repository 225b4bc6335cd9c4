// The board's reply stream, cut into arbitrary reads, against the link's rule for matching the
// replies to the requests. Requests run one after another, as the link runs them: a frame, up to
// two resends, and the request is over at the first reply matched to it or with its third frame.
// The board answers the frames in the order it got them, each within the time a debt is kept;
// every reply names the frame it answers. Three kinds of board:
// - one that answers every frame: every reply is matched to the request whose frame it answers;
// - one that leaves some frames unanswered: a reply taken as the running request's answer is
//   still that request's own;
// - one that also sends noise (CR included) between its replies: no property of the matching
//   holds, but nothing waits beyond the bound, and no debt is kept longer than it may be.
// In every kind nothing pending ever exceeds its bound.
#include "FuzzSupport.h"

#include "board/ReplyReader.h"

#include <QByteArray>

#include <deque>

using helvant::ReplyAssembler;
using helvant::ReplyLedger;
using helvant::ReplyReader;

namespace {

enum class Board { AnswersAll, SkipsSome, Noisy };

QByteArray replyTo(quint64 request) {
    return QByteArray(":NC-CV") + QByteArray::number(request) + "\r";
}

struct Frame {
    quint64 request;
    qint64 sentMs;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto board = static_cast<Board>(in.ConsumeIntegralInRange<int>(0, 2));
    // The clean boards answer within the time a debt is kept: a run stays well inside it.
    const int maxStepMs = board == Board::Noisy ? 200 : 1;
    const int maxSteps = board == Board::Noisy ? 2000 : 250;

    ReplyReader reader;
    qint64 now = 0;
    quint64 lastRequest = 0;
    quint64 running = 0; // 0: none
    int sends = 0;
    std::deque<Frame> unanswered; // frames the board got, oldest first
    std::deque<Frame> sentLately; // every frame, for the bound on debts
    QByteArray wire;              // what the board sent and the link has not read yet

    for (int step = 0; step < maxSteps && in.remaining_bytes() > 0; ++step) {
        now += in.ConsumeIntegralInRange<int>(0, maxStepMs);
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: // the link sends a frame: a new request's first, or the running one's resend
            if (running == 0) {
                running = ++lastRequest;
                sends = 0;
            }
            ++sends;
            reader.sent(running, now);
            unanswered.push_back({running, now});
            sentLately.push_back({running, now});
            if (sends == 3)
                running = 0; // the third frame is not waited for
            break;
        case 1: // the board answers the oldest frame it got (or, when it may, leaves it)
            if (!unanswered.empty()) {
                const bool skip = board != Board::AnswersAll && in.ConsumeBool();
                if (!skip)
                    wire += replyTo(unanswered.front().request);
                unanswered.pop_front();
            }
            break;
        case 2: // noise
            if (board == Board::Noisy) {
                const std::string noise = in.ConsumeRandomLengthString(64);
                wire += QByteArray(noise.data(), static_cast<qsizetype>(noise.size()));
            }
            break;
        default: { // the link reads part of what came
            if (wire.isEmpty())
                break;
            const auto n = in.ConsumeIntegralInRange<qsizetype>(1, wire.size());
            const QByteArray piece = wire.left(n);
            wire.remove(0, n);
            for (const ReplyReader::Reply& reply : reader.read(piece, now)) {
                if (board == Board::AnswersAll)
                    FUZZ_CHECK(reply.request && replyTo(*reply.request) == reply.text,
                               QStringLiteral("reply %1 matched to request %2")
                                   .arg(QString::fromLatin1(reply.text.toPercentEncoding()),
                                        QString::number(reply.request.value_or(0))));
                if (running != 0 && reply.request == running) {
                    if (board != Board::Noisy)
                        FUZZ_CHECK(reply.text == replyTo(running),
                                   QStringLiteral("request %1 answered by %2")
                                       .arg(QString::number(running),
                                            QString::fromLatin1(reply.text.toPercentEncoding())));
                    running = 0;
                }
            }
            break;
        }
        }
        FUZZ_CHECK(reader.pendingBytes() <= ReplyAssembler::maxPending,
                   QStringLiteral("%1 bytes pending").arg(reader.pendingBytes()));
        while (!sentLately.empty() && now - sentLately.front().sentMs > ReplyLedger::maxOwedMs)
            sentLately.pop_front();
        FUZZ_CHECK(reader.owed(now) <= static_cast<int>(sentLately.size()),
                   QStringLiteral("%1 replies owed for %2 frames sent lately")
                       .arg(reader.owed(now))
                       .arg(sentLately.size()));
    }
    return 0;
}
