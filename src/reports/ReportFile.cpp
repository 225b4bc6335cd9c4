#include "reports/ReportFile.h"

#include "core/WorkFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace helvant::ReportFile {

QString partTemplate(const QString& target) {
    return QFileInfo(target).absoluteFilePath() + QStringLiteral(".XXXXXX.part");
}

std::optional<QString> putInPlace(QTemporaryFile& part, const QString& target) {
    const QFileInfo info(target);
    const QString partPath = part.fileName();
    if (!WorkFile::flushToDisk(partPath))
        return QString::fromLocal8Bit(std::strerror(errno));
    part.close();
    if (part.error() != QFileDevice::NoError)
        return part.errorString();
    // A report lists clients and sales: a new one is its owner's alone, as the part file is made.
    // One written over an existing file keeps that file's mode.
    if (info.exists())
        QFile::setPermissions(partPath, QFile::permissions(info.absoluteFilePath()));
    if (std::rename(QFile::encodeName(partPath).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    part.setAutoRemove(false);
    // The new name, too, survives a power cut where the file system lets a folder be flushed; the
    // report is in place either way.
    WorkFile::flushToDisk(info.absolutePath());
    return std::nullopt;
}

} // namespace helvant::ReportFile
