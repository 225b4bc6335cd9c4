#include "core/DataFolderLock.h"

#include "core/InstallSettings.h"
#include "core/PrivateFiles.h"

#include <QDir>

namespace helvant {

DataFolderLock::DataFolderLock(const QString& dataDirectory)
    : m_dataDirectory(dataDirectory),
      m_lockPath(QDir(dataDirectory).filePath(QStringLiteral("helvant.lock"))), m_lock(m_lockPath) {
    // The program runs for days: only a copy that is gone leaves a stale lock, never an old one.
    m_lock.setStaleLockTime(0);
}

bool DataFolderLock::tryLock() {
    InstallSettings::prepareDataDirectory(m_dataDirectory);
    if (!m_lock.tryLock(0))
        return false;
    PrivateFiles::restrict(m_lockPath);
    return true;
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
