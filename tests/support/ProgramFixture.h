#pragma once

#include "app/Program.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/InstallSettings.h"
#include "core/ui/MainWindow.h"

#include "support/FakePrompt.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <memory>

// The whole program on a new database in a temporary directory, with a clock the test sets and
// a prompt that answers as told. The board search and the poll are stopped: they have tests of
// their own and would otherwise run whenever a test lets events through. With
// HELVANT_TEST_ENGINE=QPSQL the database is a new one in the PostgreSQL test cluster instead.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<helvant::InstallSettings>(dir.path());
        if (onServer) {
            serverName = PgTestCluster::createDatabase();
            const helvant::DatabaseLocation at = PgTestCluster::location(serverName);
            settings->setDatabaseServer(at.host, at.port, at.name, at.user);
        }
        program = helvant::Program::start(*settings, clock, prompt);
        ASSERT_NE(program, nullptr) << prompt.errors.join(QLatin1Char('\n')).toStdString();
        for (std::size_t t = 0; t < runningAtCreation.size(); ++t)
            runningAtCreation[t] = window().timer(static_cast<helvant::MainWindow::Timer>(t))->isActive();
        window().timer(helvant::MainWindow::Timer::BedPoll)->stop();
        window().timer(helvant::MainWindow::Timer::BoardSearch)->stop();
        // Everything the rights reserve is locked until they are applied; the tests start where
        // the first initialisation leaves a database without a senior password.
        window().applyRights();
    }

    void TearDown() override {
        // A server database is dropped once the program has let go of it.
        if (!serverName.isEmpty()) {
            program.reset();
            PgTestCluster::dropDatabase(serverName);
        }
    }

    helvant::MainWindow& window() { return program->mainWindow(); }
    // For tests of one screen: the start-up stages (the initialisation timer) are not what they are about.
    void stopStartupStages() { window().timer(helvant::MainWindow::Timer::Initialisation)->stop(); }
    helvant::AppContext& ctx() { return program->context(); }

    // The program's database is on the PostgreSQL test cluster (a fixture about a server sets it).
    bool onServer = qEnvironmentVariable("HELVANT_TEST_ENGINE") == QLatin1String("QPSQL");
    QTemporaryDir dir;
    helvant::ManualClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
    FakePrompt prompt;
    std::unique_ptr<helvant::InstallSettings> settings;
    std::unique_ptr<helvant::Program> program;
    QString serverName;
    std::array<bool, 4> runningAtCreation{};
};
