#pragma once

#include "app/Program.h"
#include "core/Clock.h"
#include "core/InstallSettings.h"

#include "support/FakePrompt.h"

#include <QTemporaryDir>

#include <memory>

// The whole program on a new database in a temporary directory, started with its board search
// pointed at boardPort (a simulator's), with a clock the test sets. Unlike ProgramFixture, the
// board search, the poll and the start-up stages run as they do for a user.
struct ProgramOnBoard {
    explicit ProgramOnBoard(const QString& boardPort) : settings(dir.path()) {
        settings.setBoardPort(boardPort);
        program = helvant::Program::start(settings, clock, prompt);
    }

    QTemporaryDir dir;
    helvant::InstallSettings settings;
    helvant::ManualClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    FakePrompt prompt;
    std::unique_ptr<helvant::Program> program;
};
