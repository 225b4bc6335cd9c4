#pragma once

#include "support/SimulatorProcess.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

// helvant-board-sim for one test, with its frame log beside its link (unless told otherwise, as a
// benchmark does, so the file writes do not count).
class BoardSimProcess : public SimulatorProcess {
public:
    enum class FrameLog { On, Off };

    explicit BoardSimProcess(const QStringList& options = {}, FrameLog frameLog = FrameLog::On) {
        QStringList arguments;
        if (frameLog == FrameLog::On)
            arguments << QStringLiteral("--log") << logPath();
        start(QStringLiteral(HELVANT_BOARD_SIM), QStringLiteral("board"), arguments + options);
    }

    QString logPath() const { return fileInDir(QStringLiteral("frames.log")); }

    // One line per frame received: date, time, command, checksum and a mark for a wrong one.
    QStringList loggedFrames() const {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits until the simulator has logged at least count frames.
    QStringList waitForFrames(int count, int timeoutMs = 20000) const {
        waitUntil([&] { return loggedFrames().size() >= count; }, timeoutMs);
        return loggedFrames();
    }
};
