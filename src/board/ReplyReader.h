#pragma once

#include "board/ReplyAssembler.h"
#include "board/ReplyLedger.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace helvant {

// The reading side of the board link, without the port: joins what the board sends into replies
// and tells, for each, the request whose frame it answers. The replies of one read are all
// matched against the frames sent before that read came.
class ReplyReader {
public:
    struct Reply {
        QByteArray text; // CR included
        // The request the reply answers; nothing when no frame is owed one.
        std::optional<quint64> request;
    };

    // A frame of request went out at nowMs.
    void sent(quint64 request, qint64 nowMs) { m_ledger.sent(request, nowMs); }
    // One read from the port at nowMs: the replies it completed, in the order they came.
    std::vector<Reply> read(const QByteArray& piece, qint64 nowMs);
    // A new line: nothing half-read, nothing owed.
    void clear();

    // What waits for the end of its reply.
    qsizetype pendingBytes() const { return m_assembler.pending().size(); }
    int owed(qint64 nowMs) const { return m_ledger.owed(nowMs); }

private:
    ReplyAssembler m_assembler;
    ReplyLedger m_ledger;
};

} // namespace helvant
