#pragma once

#include <QLockFile>
#include <QString>

namespace helvant {

// Keeps a second copy of the program out of the data folder while this one works in it: two
// copies on one database would each take the other's changes for their own.
class DataFolderLock {
public:
    explicit DataFolderLock(const QString& dataDirectory);

    // True when this copy now holds the folder. False when another running copy holds it (a lock
    // left by a copy that has ended, however it ended, is taken over) or the folder can't be used.
    bool tryLock();
    // Why tryLock failed, for the administrator.
    QString refusal() const;

private:
    QString m_dataDirectory;
    QString m_lockPath;
    QLockFile m_lock;
};

} // namespace helvant
