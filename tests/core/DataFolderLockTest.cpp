/*
 * Checks the lock that lets one running copy own a data folder. A second lock on the same folder
 * is refused, with a text naming the folder, for as long as the first exists. The folder can be
 * taken again once the first lock is destroyed or its owner process has ended.
 */
#include "core/DataFolderLock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

using namespace helvant;

TEST(DataFolderLock, ASecondCopyIsRefusedUntilTheFirstHasEnded) {
    // The program names itself differently from its executable, as the real one does.
    const QString ownName = QCoreApplication::applicationName();
    // The runner's own name is put back at the end, so later tests see it unchanged.
    QCoreApplication::setApplicationName(QStringLiteral("Helvant"));
    QTemporaryDir dir;
    {
        DataFolderLock first(dir.path());
        ASSERT_TRUE(first.tryLock());
        DataFolderLock second(dir.path());
        EXPECT_FALSE(second.tryLock());
        // The refusal names the folder with native separators.
        EXPECT_EQ(second.refusal(),
                  QStringLiteral("Программа уже запущена с папкой данных «%1». Вторая копия не "
                                 "будет запущена: работайте в уже открытом окне программы.")
                      .arg(QDir::toNativeSeparators(dir.path())));
    }
    // The first lock's destructor ran at the closing brace and freed the folder.
    DataFolderLock afterTheFirst(dir.path());
    EXPECT_TRUE(afterTheFirst.tryLock());
    QCoreApplication::setApplicationName(ownName);
}

TEST(DataFolderLock, ALockLeftByAKilledCopyIsTakenOver) {
    QTemporaryDir dir;
    QProcess gone;
    // The shell prints its own PID and exits, so the number belongs to a process that no longer
    // runs.
    gone.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(gone.waitForFinished());
    const QByteArray pid = gone.readAllStandardOutput().trimmed();
    QFile lock(QDir(dir.path()).filePath(QStringLiteral("helvant.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // PID, program name and host, one per line, written as a copy on this machine would leave
    // them.
    lock.write(pid + "\nhelvant\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    DataFolderLock next(dir.path());
    EXPECT_TRUE(next.tryLock());
}
