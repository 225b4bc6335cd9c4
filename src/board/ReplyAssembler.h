#pragma once

#include <QByteArray>

#include <optional>

namespace helvant {

// Joins the pieces the board's replies arrive in. A reply is complete when a piece ends with
// CR; pieces without a CR at their end wait for the next one. Text that never ends keeps only
// its last maxPending bytes, so a device that never sends CR cannot fill the memory.
class ReplyAssembler {
public:
    static constexpr qsizetype maxPending = 1024;

    // Adds one read; returns the whole reply when this read completed it.
    std::optional<QByteArray> feed(const QByteArray& piece);
    // What has arrived since the last complete reply.
    const QByteArray& pending() const { return m_pending; }
    void clear() { m_pending.clear(); }

private:
    QByteArray m_pending;
};

} // namespace helvant
