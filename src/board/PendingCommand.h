#pragma once

#include <QString>

namespace helvant {

// The one board command waiting for the next poll tick. A newer request replaces one that has
// not been sent yet; a text that is not a sendable command is refused and leaves the slot as
// it was.
class PendingCommand {
public:
    // False, and nothing queued, when command is not a sendable command.
    bool set(const QString& command);
    // The queued command, leaving the slot empty; empty when nothing is queued.
    QString take();
    const QString& peek() const { return m_command; }
    bool isEmpty() const { return m_command.isEmpty(); }
    void clear() { m_command.clear(); }

private:
    QString m_command;
};

} // namespace helvant
