#pragma once

#include <QString>

#include <functional>

namespace helvant {

// The one device command waiting for the next poll tick. A newer request replaces one that has
// not been sent yet; a text the device link would not send is refused and leaves the slot as it
// was. What is sendable is the link's rule, handed in by whoever wires the link.
class PendingCommand {
public:
    using Acceptor = std::function<bool(const QString&)>;

    PendingCommand() = default;
    explicit PendingCommand(Acceptor accepts) : m_accepts(std::move(accepts)) {}
    void setAcceptor(Acceptor accepts) { m_accepts = std::move(accepts); }

    // False, and nothing queued, when command is empty or the acceptor refuses it.
    bool set(const QString& command);
    // The queued command, leaving the slot empty; empty when nothing is queued.
    QString take();
    const QString& peek() const { return m_command; }
    bool isEmpty() const { return m_command.isEmpty(); }
    void clear() { m_command.clear(); }

private:
    Acceptor m_accepts;
    QString m_command;
};

} // namespace helvant
