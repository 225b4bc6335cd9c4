#include "board/ReplyReader.h"

#include "board/BoardFrame.h"

namespace helvant {

std::vector<ReplyReader::Reply> ReplyReader::read(const QByteArray& piece, qint64 nowMs) {
    std::vector<Reply> replies;
    // One read can hold several replies (a late one still owed to a finished request, then the
    // current one): each pays the debt of one frame in turn.
    if (const auto received = m_assembler.feed(piece)) {
        qsizetype start = 0;
        while (start < received->size()) {
            qsizetype end = received->indexOf(BoardFrame::endOfReply, start);
            end = end < 0 ? received->size() : end + 1;
            replies.push_back({received->mid(start, end - start), std::nullopt});
            start = end;
        }
    }
    const auto requests = m_ledger.repliesCame(nowMs, static_cast<int>(replies.size()));
    for (std::size_t i = 0; i < replies.size(); ++i)
        replies[i].request = requests[i];
    return replies;
}

void ReplyReader::clear() {
    m_assembler.clear();
    m_ledger.clear();
}

} // namespace helvant
