#include "app/Program.h"
#include "board/BoardLink.h"
#include "clients/ClientRegistry.h"
#include "clients/ui/CardNumberDialog.h"
#include "clients/ui/ClientDialog.h"
#include "clients/ui/ClientTab.h"
#include "core/AppContext.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "core/ui/MainWindow.h"
#include "passes/ui/IssuePassDialog.h"
#include "scanner/ScannerDispatch.h"
#include "scanner/ScannerLink.h"
#include "settings/ui/SettingsScreen.h"
#include "shop/ui/WarehouseScreen.h"

#include "support/Printers.h"
#include "support/ProgramFixture.h"
#include "support/Pty.h"
#include "support/ScannerSimProcess.h"
#include "support/ScreenFixture.h"

#include <QLineEdit>

using namespace helvant;

namespace {

const QString cardNumber = QStringLiteral("4600000000017");

// The program with the scanner simulator attached as the stored scanner port, and two clients.
// The start-up stages are stopped: they would open the scanner once more while a code is on its way.
class ScannerInProgram : public ScreenFixture {
protected:
    void prepare() override {
        ASSERT_TRUE(sim.isReady());
        ctx().params.write(
            {{ParamKey::scannerPort, sim.path()}, {ParamKey::scannerSpeed, QStringLiteral("9600")}});
        addClient(2, QStringLiteral("Орлова"), cardNumber);
        addClient(3, QStringLiteral("Волкова"), QStringLiteral("4600000000024"));
        program->clientTab().refresh();
        program->clientTab().setOpenSale([this] { sales << ClientRegistry::currentNumber(ctx().clients); });
        QObject::connect(&program->scannerLink(), &ScannerLink::codeScanned, &window(),
                         [this] { ++scanned; });
        window().steps().openScanner();
        ASSERT_TRUE(program->scannerLink().isOpen());
    }

    void addClient(int number, const QString& surname, const QString& card) {
        Table clients(ctx().db, ClientTable::name);
        clients.insert();
        clients.setField(ClientTable::number, QString::number(number));
        clients.setField(ClientTable::surname, surname);
        clients.setField(ClientTable::card, card);
        clients.post();
    }

    // Scans a code and waits until the program has taken it (the dispatch is connected
    // before this test's counter, so it has run when the counter moves).
    void scan(const QString& code) {
        const int before = scanned;
        sim.scan({code});
        ASSERT_TRUE(waitUntil([&] { return scanned > before; }))
            << code.toStdString() << "\nlink open: " << program->scannerLink().isOpen() << "\nlink log:\n"
            << program->scannerLink().log().join(QLatin1Char('\n')).toStdString();
    }

    ScannerSimProcess sim;
    QList<std::int64_t> sales;
    int scanned = 0;
};

} // namespace

TEST_F(ScannerInProgram, OpensFromTheStoredPortAndShowsItInTheStatusBar) {
    EXPECT_EQ(program->scannerLink().portName(), sim.path());
    EXPECT_EQ(window().statusText(MainWindow::Status::Scanner), MainWindow::kScannerOnText);
    EXPECT_EQ(program->scannerLink().log().last(), QStringLiteral("Порт открыт успешно"));
    // A second opening (the initialisation runs again after a login) leaves one open link.
    window().steps().openScanner();
    EXPECT_TRUE(program->scannerLink().isOpen());
    EXPECT_EQ(window().statusText(MainWindow::Status::Scanner), MainWindow::kScannerOnText);

    program->scannerLink().closeScanner();
    EXPECT_EQ(window().statusText(MainWindow::Status::Scanner), MainWindow::kScannerOffText);
    // The panel's text begins with a Latin C.
    EXPECT_EQ(window().statusText(MainWindow::Status::Scanner).front(), QLatin1Char('C'));
}

TEST_F(ScannerInProgram, AStoredPortThatDoesNotExistLeavesTheScannerDisconnected) {
    program->scannerLink().closeScanner();
    ctx().params.write(ParamKey::scannerPort, QStringLiteral("/dev/helvant-no-scanner"));
    window().steps().openScanner();
    EXPECT_FALSE(program->scannerLink().isOpen());
    EXPECT_EQ(window().statusText(MainWindow::Status::Scanner), MainWindow::kScannerOffText);
    EXPECT_EQ(program->scannerLink().log().mid(program->scannerLink().log().size() - 2),
              (QStringList{QStringLiteral("открытие порта /dev/helvant-no-scanner"),
                           QStringLiteral("порт не открыт")}));
}

TEST_F(ScannerInProgram, TheBoardsPortIsNeverOpenedForTheScanner) {
    Pty board;
    ASSERT_TRUE(board.isValid());
    ASSERT_TRUE(program->boardLink().openLink(board.slavePath()));
    // Named through a link of its own, the board's device is still recognised.
    const QString link = dir.filePath(QStringLiteral("scanner-port"));
    ASSERT_TRUE(QFile::link(board.slavePath(), link));
    ctx().params.write(ParamKey::scannerPort, link);
    window().steps().openScanner();
    EXPECT_FALSE(program->scannerLink().isOpen());
    EXPECT_EQ(window().statusText(MainWindow::Status::Scanner), MainWindow::kScannerOffText);
    EXPECT_EQ(
        program->scannerLink().log().mid(program->scannerLink().log().size() - 2),
        (QStringList{QStringLiteral("порт занят платой управления"), QStringLiteral("порт не открыт")}));
    EXPECT_TRUE(program->boardLink().isOpen());
    program->boardLink().closeLink();
}

TEST_F(ScannerInProgram, ACardScannedOnTheMainWindowOpensTheSaleOfItsClient) {
    scan(QStringLiteral("4600000000099")); // nobody's
    EXPECT_TRUE(sales.isEmpty());

    scan(cardNumber);
    ASSERT_EQ(sales, QList<std::int64_t>{2});

    // Also when the quick search hides the client: the search is cleared.
    window().searchField()->setText(QStringLiteral("Волк"));
    ASSERT_EQ(ctx().clients.recordCount(), 1);
    scan(cardNumber);
    EXPECT_EQ(sales, (QList<std::int64_t>{2, 2}));
    EXPECT_TRUE(window().searchField()->text().isEmpty());
    EXPECT_EQ(ClientRegistry::currentNumber(ctx().clients), 2);
}

TEST_F(ScannerInProgram, ADialogThatTakesCodesGetsTheCodeInItsField) {
    struct Case {
        int screen;
        QWidget* dialog;
        const char* field;
    };
    const Case cases[] = {
        {ClientDialog::screenCode, &program->clientDialog(), "CardNumberEdit"},
        {IssuePassDialog::screenCode, &program->issuePassDialog(), "NumberEdit"},
        {CardNumberDialog::screenCode, &program->cardNumberDialog(), "CardNumberEdit"},
    };
    for (const Case& c : cases) {
        auto* field = c.dialog->findChild<QLineEdit*>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr) << c.screen;
        field->setText(QStringLiteral("typed"));
        ctx().activeScreen = c.screen;
        const QString code = QStringLiteral("20000000%1").arg(c.screen, 5, 10, QLatin1Char('0'));
        scan(code);
        EXPECT_EQ(field->text(), code) << c.screen;
    }
    // The main window did not take any of them.
    EXPECT_TRUE(sales.isEmpty());
}

TEST_F(ScannerInProgram, ACodeForAScreenThatTakesNoCodesIsDropped) {
    ctx().activeScreen = 2;
    scan(cardNumber);
    ctx().activeScreen = 1;
    EXPECT_TRUE(sales.isEmpty());
    scan(QStringLiteral("4600000000024"));
    EXPECT_EQ(sales, QList<std::int64_t>{3});
}

// Windows beside the main window need not close in the order they opened: the codes go to the
// latest one still open, and back to the client list when all are closed.
using ScreensTakingCodes = ProgramFixture;

TEST_F(ScreensTakingCodes, CodesGoToTheLatestScreenStillOpen) {
    stopStartupStages();
    window().item(MainWindow::Item::Settings)->trigger();
    ASSERT_EQ(ctx().activeScreen, SettingsScreen::screenCode);
    window().item(MainWindow::Item::Warehouse)->trigger();
    ASSERT_EQ(ctx().activeScreen, WarehouseScreen::screenCode);

    program->settingsScreen().close();
    EXPECT_EQ(ctx().activeScreen, WarehouseScreen::screenCode);
    program->warehouseScreen().close();
    EXPECT_EQ(ctx().activeScreen, ScannerDispatch::mainWindowScreen);

    // The other order as well.
    window().item(MainWindow::Item::Warehouse)->trigger();
    window().item(MainWindow::Item::Settings)->trigger();
    program->warehouseScreen().close();
    EXPECT_EQ(ctx().activeScreen, SettingsScreen::screenCode);
    program->settingsScreen().close();
    EXPECT_EQ(ctx().activeScreen, ScannerDispatch::mainWindowScreen);
}
