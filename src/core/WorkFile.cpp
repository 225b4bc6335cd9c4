#include "core/WorkFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace helvant::WorkFile {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

Claim::Claim(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // A sweep may remove the file between our open and our lock: the claim counts only on the
    // file the name still gives, so a lost race just means another try.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            ::close(fd);
            m_error = why == EWOULDBLOCK ? QStringLiteral("файл %1 занят другой программой").arg(path)
                                         : QString::fromLocal8Bit(std::strerror(why));
            return;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && sameFile(held, named)) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
    m_error = QStringLiteral("файл %1 то и дело удаляется").arg(path);
}

Claim::~Claim() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool removeAbandoned(const QString& path) {
    const Claim claim(path);
    if (!claim.held())
        return false;
    // Removed while held: no maker can claim the name meanwhile.
    QFile::remove(path + QStringLiteral("-journal"));
    return QFile::remove(path);
}

Move moveIntoPlace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Move::Done;
    if (errno == EEXIST)
        return Move::TargetExists;
    if (errno != EINVAL && errno != ENOSYS)
        return Move::Failed;
#endif
    // A second name for the file fails when the name is taken, just as atomically.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Move::Done;
    }
    return errno == EEXIST ? Move::TargetExists : Move::Failed;
}

bool flushToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int why = errno;
    ::close(fd);
    errno = why;
    return ok;
}

} // namespace helvant::WorkFile
