#pragma once

#include "support/WaitUntil.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// helvant-scanner-sim started for one test on its own pseudo-terminal. The test opens path()
// and then scans codes through the simulator's standard input. Terminated (killed if need be)
// when the test ends.
class ScannerSimProcess {
public:
    explicit ScannerSimProcess(const QStringList& options = {}) {
        const QString link = QDir(m_dir.path()).filePath(QStringLiteral("scanner"));
        m_process.setProgram(QStringLiteral(HELVANT_SCANNER_SIM));
        m_process.setArguments(QStringList{QStringLiteral("--link"), link} + options);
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

    ~ScannerSimProcess() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    ScannerSimProcess(const ScannerSimProcess&) = delete;
    ScannerSimProcess& operator=(const ScannerSimProcess&) = delete;

    bool isReady() const { return !m_path.isEmpty() && QFileInfo::exists(m_path); }
    QString path() const { return m_path; }

    // Sends each code as the scanner would, with the terminator the simulator was started with.
    void scan(const QStringList& codes) {
        for (const QString& code : codes)
            m_process.write(code.toLatin1() + '\n');
        m_process.waitForBytesWritten(2000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_path;
};
