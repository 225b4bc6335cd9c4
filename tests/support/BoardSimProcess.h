#pragma once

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

// helvant-board-sim started for one test on its own pseudo-terminal, with its frame log in a
// temporary directory (unless told otherwise, as a benchmark does, so the file writes do not
// count). Terminated (killed if need be) when the test ends.
class BoardSimProcess {
public:
    enum class FrameLog { On, Off };

    explicit BoardSimProcess(const QStringList& options = {}, FrameLog frameLog = FrameLog::On) {
        const QString link = QDir(m_dir.path()).filePath(QStringLiteral("board"));
        QStringList arguments{QStringLiteral("--link"), link};
        if (frameLog == FrameLog::On)
            arguments << QStringLiteral("--log") << logPath();
        m_process.setProgram(QStringLiteral(HELVANT_BOARD_SIM));
        m_process.setArguments(arguments + options);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        // The simulator prints the port's path once the link is in place.
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < 5000)
            m_process.waitForReadyRead(100);
        if (m_process.canReadLine())
            m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

    ~BoardSimProcess() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    BoardSimProcess(const BoardSimProcess&) = delete;
    BoardSimProcess& operator=(const BoardSimProcess&) = delete;

    bool isReady() const { return !m_path.isEmpty() && QFileInfo::exists(m_path); }
    // The port to open: a link to the simulator's pseudo-terminal.
    QString path() const { return m_path; }
    QString logPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("frames.log")); }

    // One line per frame received: date, time, command, checksum and a mark for a wrong one.
    QStringList loggedFrames() const {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits until the simulator has logged at least count frames.
    QStringList waitForFrames(int count, int timeoutMs = 3000) const {
        waitUntil([&] { return loggedFrames().size() >= count; }, timeoutMs);
        return loggedFrames();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_path;
};
