// The whole program on a database of the PostgreSQL test cluster whose server goes away: the
// second program refused, the loss shown and mended, the work log of a run that ended meanwhile.
#include "admin/WorkLog.h"
#include "admin/ui/LoginDialog.h"
#include "clients/ui/ClientDialog.h"
#include "core/ConnectionKeeper.h"
#include "core/Filter.h"
#include "core/Table.h"
#include "core/ui/TableCursorModel.h"

#include "support/Printers.h"
#include "support/ScreenFixture.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace helvant;

namespace {

const QString kClients = QStringLiteral("Клиенты");
const QString kSurname = QStringLiteral("Фамилия");

class ServerOutage : public ScreenFixture {
protected:
    ServerOutage() { onServer = true; }
    void prepare() override {
        using std::chrono::milliseconds;
        program->connectionKeeper().setBackoff({milliseconds(10), milliseconds(50)});
    }
    DatabaseLocation location() const { return PgTestCluster::location(serverName); }
    QString lostText() const {
        return QStringLiteral("Нет связи с сервером базы данных «%1»").arg(location().description());
    }
    int clientsNamed(const QString& surname) {
        Database check(location(), clock, Database::Access::ReadOnly);
        Table clients(check, kClients);
        clients.setFilter(Filter::equal(kSurname, surname));
        return clients.recordCount();
    }
};

} // namespace

TEST_F(ServerOutage, ASecondProgramOnTheSameDatabaseIsRefusedAtStart) {
    QTemporaryDir otherStation;
    InstallSettings other(otherStation.path());
    other.setDatabaseServer(location().host, location().port, location().name, location().user);
    FakePrompt otherPrompt;
    EXPECT_TRUE(Program::start(other, clock, otherPrompt) == nullptr);
    EXPECT_EQ(otherPrompt.errors, QStringList{Database::heldByAnotherText(location())});
}

TEST_F(ServerOutage, TheLossIsShownChangesAreRefusedAndEveryGridIsReadAgainAfterIt) {
    auto* panel = window().findChild<QLabel*>(QStringLiteral("DatabaseStatus"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isHidden());
    const int listed = window().clientModel()->rowCount();
    // A client the grid has not read yet.
    PgTestCluster::exec(serverName,
                        {QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES ('Новикова')")});
    {
        PgTestCluster::ClosedDatabase down(serverName);
        PgTestCluster::endSession(ctx().db);
        ASSERT_TRUE(waitUntil([&] { return window().databaseStatus() == lostText(); }, 20000))
            << window().databaseStatus().toStdString();
        EXPECT_FALSE(panel->isHidden());

        ClientDialog& card = program->clientDialog();
        card.prepareAdd();
        card.findChild<QLineEdit*>(QStringLiteral("SurnameEdit"))->setText(QStringLiteral("Петрова"));
        card.findChild<QPushButton*>(QStringLiteral("ActionButton"))->click();
        ASSERT_EQ(prompt.errors.size(), 1);
        EXPECT_TRUE(prompt.errors.front().contains(lostText() + QStringLiteral(": ничего не сохранено")))
            << prompt.errors.front().toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return window().databaseStatus().isEmpty(); }, 20000));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(window().clientModel()->rowCount(), listed + 1);
    EXPECT_EQ(clientsNamed(QStringLiteral("Петрова")), 0);
    EXPECT_EQ(prompt.errors.size(), 1);
}

TEST_F(ServerOutage, AProgramEndingWithoutItsServerLeavesTheExitOfItsWorkLogToTheNextStart) {
    ctx().currentAdmin = QStringLiteral("anna");
    emit program->loginDialog().loggedIn();
    stopStartupStages();
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(18, 30, 5)));
    {
        PgTestCluster::ClosedDatabase down(serverName);
        PgTestCluster::endSession(ctx().db);
        ASSERT_TRUE(waitUntil([&] { return ctx().db.connectionLost(); }, 20000));
        window().close();
        EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('\n')).toStdString();
        program.reset();
    }
    EXPECT_TRUE(QFile::exists(WorkLog::notePath(dir.path())));

    // The next start, with the server back, writes the moment the program ended.
    clock.set(QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0)));
    FakePrompt nextPrompt;
    auto next = Program::start(*settings, clock, nextPrompt);
    ASSERT_NE(next, nullptr) << nextPrompt.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(nextPrompt.errors.isEmpty());
    Table log(next->context().db, WorkLog::kTable);
    ASSERT_EQ(log.recordCount(), 1);
    log.first();
    EXPECT_EQ(
        (QStringList{log.field(WorkLog::kLogin), log.field(WorkLog::kDateIn), log.field(WorkLog::kTimeIn),
                     log.field(WorkLog::kDateOut), log.field(WorkLog::kTimeOut)}),
        (QStringList{QStringLiteral("anna"), QStringLiteral("16.12.2026"), QStringLiteral(" 10:00:00"),
                     QStringLiteral("16.12.2026"), QStringLiteral(" 18:30:05")}));
    EXPECT_FALSE(QFile::exists(WorkLog::notePath(dir.path())));
}
