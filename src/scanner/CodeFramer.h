#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace helvant {

// Cuts the bytes a scanner sends into codes. A code ends at CR or LF (a CR LF pair ends one
// code; empty codes are ignored), or, for a scanner that ends its codes with some other
// character, at a pause in the stream, which then drops that last character. Reads may split a
// code anywhere or bring several codes at once. A run of more than maxCodeLength characters
// without an end is not a code: it is dropped up to the next end, so a babbling port costs no
// more than a line's worth of memory.
class CodeFramer {
public:
    static constexpr int maxCodeLength = 64;
    // Silence after which the bytes received so far are taken as one code.
    static constexpr int pauseMs = 50;

    // The codes that the bytes complete, in order.
    QStringList feed(const QByteArray& bytes);
    // The stream went quiet: what has come since the last end, less its last character, is a
    // code (none when that leaves nothing).
    QString pause();
    // Whether bytes wait for an end or a pause.
    bool hasPending() const { return !m_pending.isEmpty() || m_overflow; }
    // The bytes held for the code in progress; never more than maxCodeLength + 1.
    qsizetype pendingBytes() const { return m_pending.size(); }
    void clear();

private:
    QByteArray m_pending;
    // The current run grew past the bound; it is skipped up to its end.
    bool m_overflow = false;
};

} // namespace helvant
