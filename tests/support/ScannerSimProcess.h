#pragma once

#include "support/SimulatorProcess.h"
#include "support/WaitUntil.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// helvant-scanner-sim for one test. The test opens path() and then scans codes through the
// simulator's standard input.
class ScannerSimProcess : public SimulatorProcess {
public:
    explicit ScannerSimProcess(const QStringList& options = {}) {
        start(QStringLiteral(HELVANT_SCANNER_SIM), QStringLiteral("scanner"), options);
    }

    // Sends each code as the scanner would, with the terminator the simulator was started with.
    void scan(const QStringList& codes) {
        for (const QString& code : codes)
            process().write(code.toLatin1() + '\n');
        process().waitForBytesWritten(2000);
    }
};
