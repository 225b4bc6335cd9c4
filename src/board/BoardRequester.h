#pragma once

#include <QString>

#include <optional>

namespace helvant {

class BoardLink;

// One request to the board and its answer, as the poll and the senders of commands see it.
class BoardRequester {
public:
    virtual ~BoardRequester() = default;
    // Sends the command and waits for the answer; nothing when no answer came.
    virtual std::optional<QString> request(const QString& command) = 0;
};

// Requests over the board link: a fresh answer is awaited for each command.
class BoardLinkRequester final : public BoardRequester {
public:
    explicit BoardLinkRequester(BoardLink& link) : m_link(link) {}
    std::optional<QString> request(const QString& command) override;

private:
    BoardLink& m_link;
};

} // namespace helvant
