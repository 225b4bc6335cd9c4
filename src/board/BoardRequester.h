#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace helvant {

class BoardLink;

// Requests to the board as the poll and the senders of commands see them.
class BoardRequester {
public:
    // The answer, or nothing when none came.
    using AnswerHandler = std::function<void(const std::optional<QString>& answer)>;

    virtual ~BoardRequester() = default;
    // Sends the command; done gets its answer once the request is over. Requests are answered
    // in the order they were made. False (done never runs) when the command can't be sent.
    virtual bool request(const QString& command, AnswerHandler done) = 0;
    // The board present has stopped answering for a while; commands had better wait until it
    // answers again.
    virtual bool linkLost() const { return false; }
};

// Requests over the board link: each runs on the link thread, its answer comes back later.
class BoardLinkRequester final : public BoardRequester {
public:
    explicit BoardLinkRequester(BoardLink& link) : m_link(link) {}
    bool request(const QString& command, AnswerHandler done) override;

private:
    BoardLink& m_link;
};

} // namespace helvant
