#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A device simulator started for one test on its own pseudo-terminal, linked from a temporary
// directory. Terminated (killed if need be) when the test ends.
class SimulatorProcess {
public:
    SimulatorProcess() = default;
    ~SimulatorProcess() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool isReady() const { return !m_path.isEmpty() && QFileInfo::exists(m_path); }
    // The port to open: a link to the simulator's pseudo-terminal.
    QString path() const { return m_path; }

protected:
    QString fileInDir(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Starts program with "--link <linkName>" before the arguments and waits for the path it prints.
    void start(const QString& program, const QString& linkName, const QStringList& arguments) {
        m_process.setProgram(program);
        m_process.setArguments(QStringList{QStringLiteral("--link"), fileInDir(linkName)} + arguments);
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

    QProcess& process() { return m_process; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_path;
};
