#include "core/DataFolderLock.h"

#include <QDir>

namespace helvant {

DataFolderLock::DataFolderLock(const QString& dataDirectory)
    : m_dataDirectory(dataDirectory), m_lock(QDir(dataDirectory).filePath(QStringLiteral("helvant.lock"))) {
    // The program runs for days: only a copy that is gone leaves a stale lock, never an old one.
    m_lock.setStaleLockTime(0);
}

bool DataFolderLock::tryLock() {
    QDir().mkpath(m_dataDirectory);
    return m_lock.tryLock(0);
}

QString DataFolderLock::refusal() const {
    const QString folder = QDir::toNativeSeparators(m_dataDirectory);
    if (m_lock.error() == QLockFile::LockFailedError)
        return QStringLiteral("Программа уже запущена с папкой данных «%1». Вторая копия не будет "
                              "запущена: работайте в уже открытом окне программы.")
            .arg(folder);
    return QStringLiteral("Не удалось занять папку данных «%1»: папка недоступна для записи.").arg(folder);
}

} // namespace helvant
