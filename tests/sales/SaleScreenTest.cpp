/*
 * Drives the sale screen inside the whole program window that ScreenFixture builds, using mouse
 * clicks, key presses, modal dialogs caught with withModal, the scanner dispatcher and an
 * accessibility action. prepare seeds one goods group with two articles: a discountable piece
 * article and a measured one without a discount. Each test then adds a client and refreshes the
 * client tab. openScreen runs prepareSale and shows the screen without a modal loop, so any later
 * modal dialog is the one withModal reports. Results are read from named child widgets, basket
 * grid cells and the screen's state object. Write faults show that a refused post leaves the
 * screen and its basket as they were.
 */
#include "sales/ui/SaleScreen.h"

#include "beds/ui/BedColumn.h"
#include "beds/ui/BedPanel.h"
#include "clients/ClientRegistry.h"
#include "clients/ui/ClientTab.h"
#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Table.h"
#include "core/ui/TableCursorModel.h"
#include "passes/PassBalance.h"
#include "sales/ui/QuantityDialog.h"
#include "scanner/ScannerDispatch.h"

#include "clients/GuiSteps.h"
#include "support/Accessibility.h"
#include "support/Printers.h"
#include "support/ScreenFixture.h"
#include "support/WriteFault.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace helvant;

namespace {

class SaleScreenTest : public ScreenFixture {
protected:
    // The group row is added before its goods; in the group grid it comes after "Абонементы",
    // which the measured-goods test relies on when it picks row 1.
    void prepare() override {
        Table groups(ctx().db, QStringLiteral("Список групп товаров"));
        groups.insert();
        groups.setField(QStringLiteral("Название_группы"), QStringLiteral("Кремы"));
        groups.post();
        addGoods("Крем для загара", "99,99", "Да", "Да");
        addGoods("Масло", "99,99", "Нет", "Нет");
    }

    // Each article starts with 5 in stock; discount and piece are passed as the stored "Да"/"Нет"
    // text.
    void addGoods(const char* name, const char* price, const char* discount, const char* piece) {
        Table goods(ctx().db, QStringLiteral("Список товаров"));
        goods.insert();
        goods.setField(QStringLiteral("Название_группы"), QStringLiteral("Кремы"));
        goods.setField(QStringLiteral("Наименование"), QString::fromUtf8(name));
        goods.setField(QStringLiteral("Цена"), QString::fromUtf8(price));
        goods.setField(QStringLiteral("В_наличии"), QStringLiteral("5"));
        goods.setField(QStringLiteral("Со_скидкой"), QString::fromUtf8(discount));
        goods.setField(QStringLiteral("ШтучныйТовар"), QString::fromUtf8(piece));
        goods.post();
    }

    // A client, current in the list, with an optional pass and personal discount.
    void addClient(const char* surname, const char* discount = "", const char* pass = "") {
        ClientCard card;
        card.surname = QString::fromUtf8(surname);
        card.firstName = QStringLiteral("Анна");
        card.patronymic = QStringLiteral("Петровна");
        ClientRegistry::addClient(ctx().clients, card, clock);
        ctx().clients.edit();
        ctx().clients.setField(QStringLiteral("Скидка"), QString::fromUtf8(discount));
        ctx().clients.setField(QStringLiteral("№_абон"), QString::fromUtf8(pass));
        ctx().clients.post();
        // Refreshes the client tab so that the newly current client is the one the sale opens for.
        program->clientTab().refresh();
    }

    SaleScreen& screen() { return program->saleScreen(); }
    // Opens the screen for the current client without a modal loop.
    bool openScreen() {
        if (!screen().prepareSale())
            return false;
        screen().setModal(false); // a modal show would make every later dialog look like this one
        screen().show();
        // Lets the show take effect before the tests query visibility and focus.
        QCoreApplication::processEvents();
        return true;
    }
    // Hides the screen before the fixture tears the program down; the step is skipped if no
    // program was built.
    void TearDown() override {
        if (program)
            screen().hide();
        ScreenFixture::TearDown();
    }
    // Looks a child up by object name; a missing one gives a non-fatal failure and a null pointer.
    template <typename T> T* find(const char* name) {
        T* w = screen().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* label) { return find<QLabel>(label)->text(); }

    // Selecting everything first makes the typed digits replace the value instead of joining it.
    void typeMinutes(const QString& minutes) {
        QSpinBox* box = find<QSpinBox>("MinutesEdit");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, minutes);
    }
    // Clicks the centre of the row's column 1 inside the viewport, the widget that receives the
    // grid's mouse events.
    void doubleClickRow(QTableView* grid, int row) {
        doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(row, 1)).center());
    }
    QString basketCell(int row, int column) {
        return screen().basketGrid()->model()->index(row, column).data().toString();
    }
};

TEST_F(SaleScreenTest, OpensModallyFromTheClientTabForTheCurrentClient) {
    addClient("Соколова", "5");
    const QString label = ClientRegistry::currentLabel(ctx().clients);
    // The sale is opened through the window's action named N1, which is enabled once a client is
    // current.
    QAction* sale = window().findChild<QAction*>(QStringLiteral("N1"));
    ASSERT_NE(sale, nullptr);
    EXPECT_TRUE(sale->isEnabled());
    int seenScreen = 0;
    // withModal gives the name of the modal dialog shown, or an empty string when none appears.
    const QString opened =
        withModal([&] { sale->trigger(); },
                  [&](QDialog& dialog) {
                      // Read while the dialog is up: activeScreen holds the sale screen's code
                      // then and is back to 1 after the dialog closes.
                      seenScreen = ctx().activeScreen;
                      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Продажа"));
                      EXPECT_EQ(text("ClientLabel"), label);
                      EXPECT_EQ(text("DiscountLabel"), QStringLiteral("5"));
                      EXPECT_EQ(text("PassNumberLabel"), QStringLiteral("Отсутствует"));
                      EXPECT_EQ(find<QGroupBox>("BasketFrame")->title(), QStringLiteral("Продажа №1"));
                      EXPECT_TRUE(find<QRadioButton>("BedButton1")->isChecked());
                      EXPECT_FALSE(find<QRadioButton>("BedButton10")->isVisible());
                      EXPECT_FALSE(find<QCheckBox>("IgnorePassBox")->isVisible());
                      EXPECT_FALSE(find<QPushButton>("SaleButton")->isEnabled());
                      EXPECT_EQ(find<QPushButton>("QuickFillButton")->text(), QStringLiteral("0 >>"));
                      // A new sale holds a single line: the session.
                      EXPECT_EQ(screen().basketGrid()->model()->rowCount(), 1);
                  });
    EXPECT_EQ(opened, QStringLiteral("TForm15"));
    EXPECT_EQ(seenScreen, SaleScreen::screenCode);
    EXPECT_EQ(ctx().activeScreen, 1);
}

TEST_F(SaleScreenTest, MinutesBedAndCashDriveTheAmounts) {
    addClient("Лебедева");
    ASSERT_TRUE(openScreen());
    typeMinutes(QStringLiteral("21"));
    EXPECT_EQ(text("MinuteWordLabel"), QStringLiteral("минута"));
    // 21 minutes at 15 each make 315; with nothing else in the basket the total is the same.
    EXPECT_EQ(text("SessionSumLabel"), QStringLiteral("315"));
    EXPECT_EQ(text("TotalLabel"), QStringLiteral("315"));
    EXPECT_EQ(basketCell(0, 2), QStringLiteral("21"));
    // Enter in the minutes goes on to the cash.
    QTest::keyClick(find<QSpinBox>("MinutesEdit"), Qt::Key_Return);
    EXPECT_EQ(screen().focusWidget(), find<QLineEdit>("CashEdit"));
    EXPECT_TRUE(screen().isVisible());

    // The arrows count too.
    find<QSpinBox>("MinutesEdit")->stepUp();
    // The unit word follows the number: 21 takes one form, 22 another. 22 × 15 = 330.
    EXPECT_EQ(text("MinuteWordLabel"), QStringLiteral("минуты"));
    EXPECT_EQ(text("TotalLabel"), QStringLiteral("330"));
    // Back to 21 minutes, so the sums below still start from 315.
    find<QSpinBox>("MinutesEdit")->stepDown();

    // Choosing bed 3 renames the session line after that bed.
    QTest::mouseClick(find<QRadioButton>("BedButton3"), Qt::LeftButton);
    EXPECT_EQ(basketCell(0, 1), QStringLiteral("Загар в солярии №3"));

    // 600 against 652,5 is short; 700 gives 47,5.
    addGoods("Очки", "337,5", "Нет", "Да");
    // The filter is cleared so the new article can be located and added as the current record.
    screen().goods().clearFilter();
    screen().goods().locate(QStringLiteral("Наименование"), QStringLiteral("Очки"));
    screen().addGoods();
    // 315 + 337,5 = 652,5; the cash field follows the total until the user edits it.
    EXPECT_EQ(text("TotalLabel"), QStringLiteral("652,5"));
    QLineEdit* cash = find<QLineEdit>("CashEdit");
    EXPECT_EQ(cash->text(), QStringLiteral("652,5"));
    // Clicking the cash field empties it, ready for the amount handed over.
    QTest::mouseClick(cash, Qt::LeftButton);
    EXPECT_TRUE(cash->text().isEmpty());
    QTest::keyClicks(cash, QStringLiteral("600"));
    // Change = cash − total: 600 − 652,5 = −52,5, and posting is refused while it is negative.
    EXPECT_EQ(text("ChangeLabel"), QStringLiteral("-52,5"));
    EXPECT_FALSE(screen().state().postingAllowed());
    cash->selectAll();
    QTest::keyClicks(cash, QStringLiteral("700"));
    EXPECT_EQ(text("ChangeLabel"), QStringLiteral("47,5"));
    EXPECT_TRUE(screen().state().postingAllowed());
    EXPECT_TRUE(find<QPushButton>("SaleButton")->isEnabled());
    QPushButton* quick = find<QPushButton>("QuickFillButton");
    EXPECT_TRUE(quick->isEnabled());
    // Quick fill writes the total into the cash field and then disables itself, since cash already
    // equals the total.
    QTest::mouseClick(quick, Qt::LeftButton);
    EXPECT_EQ(cash->text(), QStringLiteral("652,5"));
    EXPECT_FALSE(quick->isEnabled());

    // Index 1 of the payment box takes no cash, so the cash field is disabled.
    find<QComboBox>("PaymentBox")->setCurrentIndex(1);
    EXPECT_FALSE(cash->isEnabled());

    find<QComboBox>("PaymentBox")->setCurrentIndex(0);
    QPushButton* saleButton = find<QPushButton>("SaleButton");
    ASSERT_TRUE(saleButton->isEnabled());

    // An emptied minutes field, or minutes past the board's 59, are said beside the field while
    // typing goes on in it; nothing is recalculated and the sale waits.
    prompt.errors.clear();
    QSpinBox* minutes = find<QSpinBox>("MinutesEdit");
    QLabel* message = find<QLabel>("MinutesMessageLabel");
    EXPECT_FALSE(message->isVisible());
    minutes->setFocus();
    minutes->selectAll();
    // Emptying the field shows the message beside it, not a dialog; the sale button stays off and
    // the total keeps its last value.
    QTest::keyClick(minutes, Qt::Key_Backspace);
    EXPECT_TRUE(prompt.errors.isEmpty()) << "no message box while typing";
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("Введите целое число от 0 до 59"));
    EXPECT_FALSE(saleButton->isEnabled());
    EXPECT_EQ(text("TotalLabel"), QStringLiteral("652,5"));
    // The box keeps the typed 99 as text, but its value stays at the last one in range, 9.
    QTest::keyClicks(minutes, QStringLiteral("99"));
    EXPECT_EQ(minutes->text(), QStringLiteral("99"));
    EXPECT_TRUE(message->isVisible());
    EXPECT_FALSE(saleButton->isEnabled());
    EXPECT_EQ(screen().state().minutes(), 9) << "the last minutes it took, as the first 9 was typed";
    minutes->selectAll();
    // 59 minutes give 59 × 15 = 885, and 885 + 337,5 = 1222,5; the message disappears.
    QTest::keyClicks(minutes, QStringLiteral("59"));
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(text("TotalLabel"), QStringLiteral("1222,5"));
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(SaleScreenTest, MeasuredGoodsGoThroughTheQuantityDialog) {
    addClient("Морозова");
    ASSERT_TRUE(openScreen());
    // Groups: the delivered "Абонементы", then "Кремы".
    screen().groupGrid()->setCurrentIndex(screen().groupGrid()->model()->index(1, 0));
    ASSERT_EQ(screen().goodsGrid()->model()->rowCount(), 2);

    QString title;
    // Row 1 is the measured article, so a double-click opens the quantity dialog instead of adding
    // a piece.
    const QString shown =
        withModal([&] { doubleClickRow(screen().goodsGrid(), 1); },
                  [&](QDialog& dialog) {
                      title = dialog.windowTitle();
                      auto* q = dialog.findChild<QLineEdit*>(QStringLiteral("QuantityEdit"));
                      auto* sum = dialog.findChild<QLabel*>(QStringLiteral("SumLabel"));
                      auto* enter = dialog.findChild<QPushButton*>(QStringLiteral("EnterButton"));
                      q->selectAll();
                      // A quantity of 0 keeps Enter disabled; ",5" makes 0,5 × 99,99, shown as
                      // 49,99, and Return accepts it.
                      QTest::keyClicks(q, QStringLiteral("0"));
                      EXPECT_FALSE(enter->isEnabled());
                      QTest::keyClicks(q, QStringLiteral(",5"));
                      EXPECT_EQ(sum->text(), QStringLiteral("49,99"));
                      QTest::keyClick(q, Qt::Key_Return);
                  });
    EXPECT_EQ(shown, QStringLiteral("TForm12"));
    EXPECT_EQ(title, QStringLiteral("Введите количество товара"));
    EXPECT_EQ(basketCell(1, 2), QStringLiteral("0,5"));
    EXPECT_EQ(text("TotalLabel"), QStringLiteral("49,99"));

    // The same goods again do nothing; the line opens in change mode.
    EXPECT_TRUE(withModal([&] { doubleClickRow(screen().goodsGrid(), 1); }).isEmpty());
    // A double-click on the basket line opens the same dialog in change mode, with a different
    // title.
    const QString changed = withModal([&] { doubleClickRow(screen().basketGrid(), 1); },
                                      [&](QDialog& dialog) { title = dialog.windowTitle(); });
    EXPECT_EQ(changed, QStringLiteral("TForm12"));
    EXPECT_EQ(title, QStringLiteral("Изменить количество товара"));
    // The session line at row 0 opens no dialog.
    EXPECT_TRUE(withModal([&] { doubleClickRow(screen().basketGrid(), 0); }).isEmpty()) << "the session line";
}

TEST_F(SaleScreenTest, APassTypeGoesToTheIssueHookAndTheStagedPassIsShown) {
    addClient("Егорова", "10");
    // The catalogue lists a discountable pass type priced 1500; with the client's discount of 10,
    // 1500 × 0,9 = 1350 is offered.
    Table catalogue(ctx().db, QStringLiteral("Копия Список товаров"));
    catalogue.insert();
    catalogue.setField(QStringLiteral("Код"), QStringLiteral("A1"));
    catalogue.setField(QStringLiteral("Наименование"), QStringLiteral("1. Месяц (100 мин, солярии 2,3)"));
    catalogue.setField(QStringLiteral("Название абонемента"), QStringLiteral("1. Месяц"));
    catalogue.setField(QStringLiteral("КоличествоМинут"), QStringLiteral("100"));
    catalogue.setField(QStringLiteral("Солярий"), QStringLiteral("2,3"));
    catalogue.setField(QStringLiteral("ВремяДействия"), QStringLiteral("3"));
    catalogue.setField(QStringLiteral("№_Типа"), QStringLiteral("1"));
    catalogue.setField(QStringLiteral("Цена"), QStringLiteral("1500"));
    catalogue.setField(QStringLiteral("Со_скидкой"), QStringLiteral("Да"));
    catalogue.post();

    ASSERT_TRUE(openScreen());
    // The first group is "Абонементы": the pass catalogue is listed.
    ASSERT_EQ(screen().goodsGrid()->model()->rowCount(), 1);
    // With no issue hook set, choosing a pass type does nothing.
    screen().setIssuePass({});
    EXPECT_TRUE(withModal([&] { doubleClickRow(screen().goodsGrid(), 0); }).isEmpty()) << "no hook: nothing";

    std::optional<PassOffer> offered;
    // The hook edits the first staged row without inserting one, and then calls passAdded so the
    // screen reads the pass back.
    screen().setIssuePass([&](const PassOffer& offer) {
        offered = offer;
        Table staged(ctx().db, QStringLiteral("ПродажаАб"));
        staged.first();
        staged.edit();
        staged.setField(QStringLiteral("№Абонемента"), QStringLiteral("8080"));
        staged.setField(QStringLiteral("№Типа"), offer.typeNumber);
        staged.setField(QStringLiteral("Остаток"), offer.minutes);
        staged.setField(QStringLiteral("Солярий"), offer.beds);
        staged.post();
        screen().passAdded();
    });
    doubleClickRow(screen().goodsGrid(), 0);
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->name, QStringLiteral("1. Месяц"));
    EXPECT_EQ(offered->discountedPrice, Decimal(1350));
    EXPECT_EQ(text("PassNumberLabel"), QStringLiteral("8080"));
    EXPECT_EQ(text("PassMinutesLabel"), QStringLiteral("100"));
    EXPECT_TRUE(find<QCheckBox>("IgnorePassBox")->isVisible());
    // Bed 1 is not among the pass's beds "2,3", so it is disabled and bed 2, the first allowed
    // one, becomes checked.
    EXPECT_FALSE(find<QRadioButton>("BedButton1")->isEnabled());
    EXPECT_TRUE(find<QRadioButton>("BedButton2")->isChecked());
    EXPECT_EQ(basketCell(1, 0), QStringLiteral("A1"));
    // The total is the discounted price of the pass line, 1350.
    EXPECT_EQ(text("TotalLabel"), QStringLiteral("1350"));
}

TEST_F(SaleScreenTest, AScannedBarcodeAddsItsGoodsAndShowsItsGroup) {
    Table goods(ctx().db, QStringLiteral("Список товаров"));
    ASSERT_TRUE(goods.locate(QStringLiteral("Наименование"), QStringLiteral("Крем для загара")));
    goods.edit();
    goods.setField(QStringLiteral("ШтрихКод"), QStringLiteral("4600000000123"));
    goods.post();
    addClient("Рыбакова");
    ASSERT_TRUE(openScreen()); // the first group, "Абонементы", is shown
    // Set by hand, since openScreen skips the modal path that sets it in the first test.
    ctx().activeScreen = SaleScreen::screenCode;
    program->scannerDispatch().dispatch(QStringLiteral("0000"));
    EXPECT_EQ(screen().basketGrid()->model()->rowCount(), 1) << "an unknown code changes nothing";
    // The same code scanned twice gives a single line with quantity 2, and the group grid moves to
    // that article's group.
    program->scannerDispatch().dispatch(QStringLiteral("4600000000123"));
    program->scannerDispatch().dispatch(QStringLiteral("4600000000123"));
    EXPECT_EQ(basketCell(1, 1), QStringLiteral("Крем для загара"));
    EXPECT_EQ(basketCell(1, 2), QStringLiteral("2"));
    EXPECT_EQ(screen().groupGrid()->currentIndex().data().toString(), QStringLiteral("Кремы"));
}

// The program's own issue-pass dialog stages the pass; the sale shows it and can use it at once.
TEST_F(SaleScreenTest, APassIssuedThroughTheProgramsDialogIsUsableInTheSameSale) {
    // The pass type is written straight into its table, and initialise then rebuilds the catalogue
    // from it.
    ctx().db.exec(QStringLiteral("INSERT INTO \"Типы абонементов\" (\"№_Типа\", \"Название абонемента\", "
                                 "\"КоличествоМинут\", \"Цена\", \"Солярий\", \"ВремяДействия\", "
                                 "\"Выдано, шт\", \"Используется\", \"refield1\") "
                                 "VALUES ('1', 'Месяц', '30', '1500', '1,2', '3', '0', 'Да', 'Нет')"));
    window().initialise(); // rebuilds the pass catalogue
    addClient("Гришина");
    ASSERT_TRUE(openScreen());
    typeMinutes(QStringLiteral("20"));
    ASSERT_EQ(screen().goodsGrid()->model()->rowCount(), 1);
    const QString shown =
        withModal([&] { doubleClickRow(screen().goodsGrid(), 0); },
                  [&](QDialog& dialog) {
                      auto* number = dialog.findChild<QLineEdit*>(QStringLiteral("NumberEdit"));
                      auto* add = dialog.findChild<QPushButton*>(QStringLiteral("AddButton"));
                      // The dialog is given a pass number and confirmed; the new pass must be
                      // usable at once in this sale.
                      QTest::keyClicks(number, QStringLiteral("77001"));
                      QTest::mouseClick(add, Qt::LeftButton);
                  });
    EXPECT_EQ(shown, QStringLiteral("TForm9"));
    EXPECT_EQ(text("PassNumberLabel"), QStringLiteral("77001"));
    // All 20 minutes come off the new pass, so the session line sums to 0 and the total is the
    // pass price, 1500.
    EXPECT_EQ(text("FromPassLabel"), QStringLiteral("20"));
    EXPECT_EQ(basketCell(0, 5), QStringLiteral("0"));
    EXPECT_EQ(basketCell(1, 0), QStringLiteral("A1"));
    EXPECT_EQ(text("TotalLabel"), QStringLiteral("1500"));
    // After the issue dialog closes, the active screen is the sale screen again.
    EXPECT_EQ(ctx().activeScreen, SaleScreen::screenCode);
}

// The open screen, painted, with every caption fitting its control. The picture is written for
// a look by eye when HELVANT_GRAB_DIR names a directory.
TEST_F(SaleScreenTest, SaleStoresTheSaleClosesAndShowsTheClientOnTheBed) {
    addClient("Воронова");
    const QString label = ClientRegistry::currentLabel(ctx().clients);
    ASSERT_TRUE(openScreen());
    ctx().activeScreen = SaleScreen::screenCode;
    QTest::mouseClick(find<QRadioButton>("BedButton3"), Qt::LeftButton);
    typeMinutes(QStringLiteral("10"));
    QPushButton* sale = find<QPushButton>("SaleButton");
    const auto salesStored = [&] {
        return Table(ctx().db, QStringLiteral("Продажи")).recordCount();
    };

    // A refused write: the error is shown, nothing is stored, the screen keeps its basket.
    addWriteFault(ctx().db, QStringLiteral("СоставПродаж"), QStringLiteral("INSERT"));
    // The first click meets a refused line insert: one error is shown, no sale is stored, and the
    // basket and bed 3's minutes stay as they were.
    ASSERT_TRUE(sale->isEnabled());
    QTest::mouseClick(sale, Qt::LeftButton);
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(prompt.errors[0].contains(QStringLiteral("отказ записи"))) << prompt.errors[0].toStdString();
    EXPECT_TRUE(screen().isVisible());
    EXPECT_EQ(salesStored(), 0);
    EXPECT_EQ(basketCell(0, 2), QStringLiteral("10"));
    EXPECT_EQ(ctx().bedMinutes[3], 0);

    removeWriteFault(ctx().db, QStringLiteral("СоставПродаж"));
    QTest::mouseClick(sale, Qt::LeftButton);
    // Once the fault is removed, a successful post closes the screen and sets the active screen
    // back to 1. Bed 3 gets the 10 minutes, its cancel permission and the client's label on its
    // panel.
    EXPECT_FALSE(screen().isVisible());
    EXPECT_EQ(ctx().activeScreen, 1);
    EXPECT_EQ(salesStored(), 1);
    EXPECT_EQ(ctx().bedMinutes[3], 10);
    EXPECT_TRUE(ctx().bedCancelAllowed[3]);
    QLabel* client = program->bedColumn().panel(3)->findChild<QLabel*>(QStringLiteral("ClientLabel"));
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->text(), label);
}

TEST_F(SaleScreenTest, EveryWayOfChoosingABedGivesTheSaleThatBed) {
    addClient("Зайцева");
    ASSERT_TRUE(openScreen());
    // An assistive tool's action, with no mouse event.
    pressByAssistiveTool(find<QRadioButton>("BedButton3"));
    // The assistive action alone, with no mouse event, must update the state and the session line.
    EXPECT_EQ(screen().state().checkedBed(), 3);
    EXPECT_EQ(basketCell(0, 1), QStringLiteral("Загар в солярии №3"));
    // The keyboard: the arrows move the choice within the group.
    QRadioButton* third = find<QRadioButton>("BedButton3");
    third->setFocus();
    // Down moves the check from bed 3 to bed 4 within the group, and the sale follows it.
    QTest::keyClick(third, Qt::Key_Down);
    EXPECT_TRUE(find<QRadioButton>("BedButton4")->isChecked());
    EXPECT_EQ(screen().state().checkedBed(), 4);
    EXPECT_EQ(basketCell(0, 1), QStringLiteral("Загар в солярии №4"));
    QTest::mouseClick(find<QRadioButton>("BedButton2"), Qt::LeftButton);
    EXPECT_EQ(screen().state().checkedBed(), 2);
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(SaleScreenTest, ASaleForABookingStartsOnTheBookedBedWhenItIsFree) {
    addClient("Гусева");
    // The booked bed 2 is free, so the sale starts on it.
    ASSERT_TRUE(screen().prepareSale(2));
    EXPECT_EQ(screen().state().checkedBed(), 2);
    screen().show();
    EXPECT_TRUE(find<QRadioButton>("BedButton2")->isChecked());
    typeMinutes(QStringLiteral("10"));
    EXPECT_EQ(basketCell(0, 1), QStringLiteral("Загар в солярии №2"));

    ctx().bedBusy[2] = true; // sold meanwhile: the first free bed, as without a booking
    ASSERT_TRUE(screen().prepareSale(2));
    // With bed 2 busy, prepareSale falls back to bed 1, the first free bed.
    EXPECT_EQ(screen().state().checkedBed(), 1);
}

TEST_F(SaleScreenTest, TabGoesThroughTheScreenInTheReceptionistsOrderAndLeavesTheGrids) {
    addClient("Орлова");
    ASSERT_TRUE(openScreen());
    typeMinutes(QStringLiteral("10"));
    QLineEdit* cash = find<QLineEdit>("CashEdit");
    cash->setText(QStringLiteral("500"));
    ASSERT_TRUE(find<QPushButton>("SaleButton")->isEnabled());
    QStringList visited;
    QWidget* at = find<QSpinBox>("MinutesEdit");
    at->setFocus();
    // Nine Tab presses from the minutes box; each stop is recorded by object name, or "-" when
    // nothing has focus.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(screen().focusWidget(), Qt::Key_Tab);
        at = screen().focusWidget();
        // A spin box's line stands for its box.
        if (at != nullptr && at->parentWidget() != nullptr && qobject_cast<QSpinBox*>(at->parentWidget()))
            at = at->parentWidget();
        visited << (at == nullptr ? QStringLiteral("-") : at->objectName());
    }
    EXPECT_EQ(visited, (QStringList{"CashEdit", "QuickFillButton", "PaymentBox", "SaleButton", "GoodsSearch",
                                    "GroupGrid", "GoodsGrid", "BasketGrid", "RemoveSelectedButton"}))
        << visited.join(QLatin1Char(' ')).toStdString();
}

TEST_F(SaleScreenTest, TheOpenScreenShowsEveryTextWhole) {
    // The widest texts are set up together: a discount on bed 1, an eight-digit pass, a long
    // surname, a fractional discount and 16 beds.
    Table beds(ctx().db, QStringLiteral("Солярии"));
    beds.locate(QStringLiteral("№"), QStringLiteral("1"));
    beds.edit();
    beds.setField(QStringLiteral("Скидка"), QStringLiteral("Да"));
    beds.post();
    Table passes(ctx().db, QStringLiteral("Абонементы"));
    passes.insert();
    passes.setField(QStringLiteral("№Абонемента"), QStringLiteral("12345678"));
    passes.setField(QStringLiteral("Остаток"), QStringLiteral("30"));
    passes.setField(QStringLiteral("Солярий"), QStringLiteral("1,2,3"));
    passes.setField(QStringLiteral("ДействуетДо"), QStringLiteral("31.12.2026"));
    passes.post();
    addClient("Константинопольская", "12,5", "12345678");
    // Both the context and the screen are given the count of 16 beds, so all bed buttons show
    // before the screen opens.
    ctx().bedCount = 16;
    screen().applyBedCount(16);
    ASSERT_TRUE(openScreen());
    typeMinutes(QStringLiteral("45"));
    screen().goods().clearFilter();
    screen().goods().first();
    screen().addGoods();
    QCoreApplication::processEvents();

    const QPixmap picture = screen().grab();
    EXPECT_FALSE(picture.isNull());
    const QString dir = qEnvironmentVariable("HELVANT_GRAB_DIR");
    if (!dir.isEmpty())
        picture.save(QDir(dir).filePath(QStringLiteral("sale-screen.png")));

    // Each visible label without word wrap must fit its text in its contents width; wrapped labels
    // are left to the height check below.
    for (QLabel* l : screen().findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&screen()) || l->text().isEmpty() || l->wordWrap())
            continue;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
            << l->objectName().toStdString() << " " << l->text().toStdString();
    }
    // Each visible button with text must be at least as wide as its size hint.
    for (QAbstractButton* b : screen().findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&screen()) || b->text().isEmpty())
            continue;
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    }

    // The minutes' message beside the field wraps, and is shown whole.
    typeMinutes(QStringLiteral("99"));
    QCoreApplication::processEvents();
    QLabel* message = find<QLabel>("MinutesMessageLabel");
    ASSERT_TRUE(message->isVisible());
    // The wrapped message must be tall enough for its text at its current width.
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << message->width();
    if (!dir.isEmpty())
        screen().grab().save(QDir(dir).filePath(QStringLiteral("sale-screen-minutes-refused.png")));
    screen().hide();
}

} // namespace
