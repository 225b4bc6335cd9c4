#include "scanner/CodeFramer.h"

namespace helvant {

namespace {

// Scanners send digits and Latin letters; any other byte keeps its one-character meaning
// rather than making the code unreadable.
QString codeText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

} // namespace

QStringList CodeFramer::feed(const QByteArray& bytes) {
    QStringList codes;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!m_overflow && !m_pending.isEmpty())
                codes.append(codeText(m_pending));
            m_pending.clear();
            m_overflow = false;
            continue;
        }
        // A zero byte ends the text of a read; it is never part of a code.
        if (c == '\0' || m_overflow)
            continue;
        // One more than the longest code: a scanner with its own end character sends it too.
        if (m_pending.size() == maxCodeLength + 1) {
            m_pending.clear();
            m_overflow = true;
            continue;
        }
        m_pending.append(c);
    }
    // A code ended by CR or LF holds at most maxCodeLength characters.
    codes.removeIf([](const QString& code) { return code.size() > maxCodeLength; });
    return codes;
}

QString CodeFramer::pause() {
    const bool usable = !m_overflow && m_pending.size() > 1;
    const QString code = usable ? codeText(m_pending.chopped(1)) : QString();
    clear();
    return code;
}

void CodeFramer::clear() {
    m_pending.clear();
    m_overflow = false;
}

} // namespace helvant
