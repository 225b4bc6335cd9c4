/*
 * Each appended line goes, under the mutex, into the kept history and into an undelivered batch.
 * The first append after a delivery posts one queued deliver call, which emits the batch outside
 * the lock.
 */
#include "core/LinkLog.h"

namespace helvant {

void LinkLog::append(const QString& line) {
    std::lock_guard lock(m_mutex);
    m_lines.append(line);
    if (m_lines.size() > maxLines)
        m_lines.removeFirst();
    m_undelivered.append(line);
    if (m_undelivered.size() > maxLines)
        m_undelivered.removeFirst();
    if (!m_deliveryPosted) {
        m_deliveryPosted = true;
        QMetaObject::invokeMethod(this, &LinkLog::deliver, Qt::QueuedConnection);
    }
}

QStringList LinkLog::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void LinkLog::deliver() {
    QStringList lines;
    {
        std::lock_guard lock(m_mutex);
        // The batch is taken and the flag cleared under one lock, so a line appended while these
        // lines are being emitted posts a fresh delivery.
        lines.swap(m_undelivered);
        m_deliveryPosted = false;
    }
    for (const QString& line : lines)
        emit lineAdded(line);
}

} // namespace helvant
