/*
 * Drives the warehouse screen through the main window's menu over seeded data: two groups and
 * three articles, one with a barcode and one out of stock. Each test opens the screen with
 * openScreen() and works its filters, grid, buttons and modal dialogs as a receptionist would,
 * then reads the results back from fresh Table objects on the same database. The screen shares its
 * goods list with the sale screen and takes scanned codes from the scanner dispatch, so several
 * tests check where a scan lands and which article the shared list is left on. TearDown hides the
 * non-modal screen before the fixture's own tear-down.
 */
#include "shop/ui/WarehouseScreen.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/NumberRule.h"
#include "core/Table.h"
#include "core/ui/TableCursorModel.h"
#include "sales/ui/SaleScreen.h"
#include "scanner/ScannerDispatch.h"
#include "shop/ShopTables.h"
#include "shop/ui/AddGoodsDialog.h"
#include "shop/ui/AddGroupDialog.h"
#include "shop/ui/ChangeQuantityDialog.h"

#include "clients/GuiSteps.h"
#include "support/Printers.h"
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace helvant;

namespace {

// UTF-8 literal to QString, for the Cyrillic names and texts the checks compare.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

class WarehouseScreenTest : public ScreenFixture {
protected:
    // Seeds every test: Кремы holds "Крем дневной" with 7 and a barcode and "Крем ночной" with 0,
    // and Масла holds "Масло" with 2,5, each stock kept as text with a comma. This gives the stock
    // filter articles on both sides and the delete button a stock to refuse on.
    void prepare() override {
        addGroup("Кремы");
        addGroup("Масла");
        addArticle("Кремы", "Крем дневной", "7", "4600000000017");
        addArticle("Кремы", "Крем ночной", "0");
        addArticle("Масла", "Масло", "2,5");
    }
    void TearDown() override {
        if (program)
            screen().hide();
        ScreenFixture::TearDown();
    }

    // A group row needs only its name and is inserted straight into the table.
    void addGroup(const char* name) {
        Table groups(ctx().db, ShopTables::groups);
        groups.insert();
        groups.setField(ShopTables::Groups::name, u(name));
        groups.post();
    }
    // Every seeded article has a price of "100" and takes no discount ("Нет"); the barcode is
    // empty unless one is passed.
    void addArticle(const char* group, const char* name, const char* stock, const char* barcode = "") {
        Table goods(ctx().db, ShopTables::goods);
        goods.insert();
        goods.setField(ShopTables::Goods::group, u(group));
        goods.setField(ShopTables::Goods::name, u(name));
        goods.setField(ShopTables::Goods::price, u("100"));
        goods.setField(ShopTables::Goods::inStock, u(stock));
        goods.setField(ShopTables::Goods::takesDiscount, u("Нет"));
        goods.setField(ShopTables::Goods::barcode, u(barcode));
        goods.post();
    }
    QString stored(const char* name, const QString& field) {
        Table goods(ctx().db, ShopTables::goods);
        if (!goods.locate(ShopTables::Goods::name, u(name)))
            return u("<none>");
        return goods.field(field);
    }
    // Each log row as name|quantity|action, in stored order.
    QStringList movements() {
        Table log(ctx().db, ShopTables::movements);
        QStringList out;
        for (log.first(); !log.eof(); log.next())
            out << log.field(ShopTables::Movements::name) + QLatin1Char('|') +
                       log.field(ShopTables::Movements::quantity) + QLatin1Char('|') +
                       log.field(ShopTables::Movements::action);
        return out;
    }

    WarehouseScreen& screen() { return program->warehouseScreen(); }
    // Takes the same menu path as the receptionist; processEvents lets the screen become visible
    // before the final assertion.
    void openScreen() {
        QAction* item = window().findChild<QAction*>(u("N13"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QCoreApplication::processEvents();
        ASSERT_TRUE(screen().isVisible());
    }
    // Looks a child up by object name under any widget, such as an open dialog; the one-argument
    // overload below searches the screen.
    template <typename T> T* find(QWidget* parent, const char* name) {
        T* w = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    template <typename T> T* find(const char* name) { return find<T>(&screen(), name); }
    // Names come from column 1 of the screen's model in display order, so the result follows the
    // current filter and sort.
    QStringList listed() {
        QStringList names;
        TableCursorModel* m = screen().goodsModel();
        for (int row = 0; row < m->rowCount(); ++row)
            names << m->index(row, 1).data().toString();
        return names;
    }
    QStringList items(QComboBox* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    // Chooses an entry as the receptionist does, also the one already shown.
    void choose(const char* list, int index) {
        auto* box = find<QComboBox>(list);
        // QComboBox emits activated only on user interaction, so setCurrentIndex alone would never
        // reach the screen's handler, and it changes nothing when the index is already current;
        // the explicit emit does both jobs.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void selectRow(const char* name) {
        // Clicks the centre of column 1 in the named article's row; a name that is not listed
        // stops the helper before any click.
        const int row = listed().indexOf(u(name));
        ASSERT_GE(row, 0) << name;
        QTableView* grid = screen().goodsGrid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
    }
    // Opens the change-quantity dialog by a double click on the article and works in it.
    QString changeQuantity(const char* name, const std::function<void(QDialog&)>& act) {
        // The row comes from listed() under the current filter; the double click is made inside
        // withModal so that `act` runs in the dialog it opens, and withModal's result is passed
        // back to the caller.
        const int row = listed().indexOf(u(name));
        EXPECT_GE(row, 0) << name;
        QTableView* grid = screen().goodsGrid();
        return withModal(
            [&] { doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(row, 1)).center()); },
            act);
    }
};

TEST_F(WarehouseScreenTest, OpensFromTheShopMenuBesideTheMainWindowAndLeavesTheSaleListOnTheFirstGroup) {
    openScreen();
    EXPECT_EQ(screen().objectName(), u("TForm16"));
    EXPECT_FALSE(screen().isModal());
    EXPECT_EQ(screen().minimumSize(), QSize(900, 620));
    screen().resize(screen().minimumSize());
    QCoreApplication::processEvents();
    // Setting HELVANT_GRAB_DIR saves a picture of the screen at its minimum size; without it
    // nothing is written.
    if (const QString dir = qEnvironmentVariable("HELVANT_GRAB_DIR"); !dir.isEmpty())
        screen().grab().save(QDir(dir).filePath(u("warehouse.png")));
    EXPECT_EQ(ctx().activeScreen, 16);
    EXPECT_EQ(listed(), (QStringList{u("Крем дневной"), u("Крем ночной"), u("Масло")}));
    // The group filter starts with the all-groups entry and then the groups, while the delete list
    // and the add dialog list only the real groups.
    EXPECT_EQ(items(find<QComboBox>("GroupList")),
              (QStringList{u("Товары во всех группах"), u("Кремы"), u("Масла")}))
        << "never the pass group";
    EXPECT_EQ(items(find<QComboBox>("DeleteGroupList")), (QStringList{u("Кремы"), u("Масла")}));
    EXPECT_EQ(items(program->addGoodsDialog().groupList()), (QStringList{u("Кремы"), u("Масла")}));
    EXPECT_EQ(find<QPushButton>("DeleteGroupButton")->text(), u("Выберите группу"));
    EXPECT_FALSE(find<QPushButton>("DeleteGroupButton")->isEnabled());
    EXPECT_EQ(find<QLabel>("GroupLabel")->text(), u("Кремы"));
    EXPECT_EQ(find<QLineEdit>("SearchEdit")->placeholderText(), u("Быстрый поиск"));
    // Both screens hold the same goods object, so whatever filter the warehouse leaves on it is
    // what the sale screen sees.
    EXPECT_EQ(&program->saleScreen().goods(), &ctx().goods) << "one goods list for both screens";

    // Esc closes it; the Sale screen's list is left on the first group, here the pass group.
    QTest::keyClick(&screen(), Qt::Key_Escape);
    EXPECT_FALSE(screen().isVisible());
    EXPECT_EQ(ctx().activeScreen, 1);
    // After Escape the shared list stands on the first group, the pass group, which holds no
    // articles in this data, hence it is empty.
    EXPECT_TRUE(ctx().goods.isEmpty());
    // With the 'Абонементы' row deleted, Кремы becomes the first group, so reopening and closing
    // the screen leaves the shared list on its 2 articles.
    ctx().db.exec(u("DELETE FROM \"Список групп товаров\" WHERE \"Название_группы\" = 'Абонементы'"));
    openScreen();
    screen().close();
    EXPECT_EQ(ctx().goods.recordCount(), 2);
    EXPECT_EQ(ctx().goods.field(ShopTables::Goods::group), u("Кремы"));
}

TEST_F(WarehouseScreenTest, TheThreeFiltersResetOneAnother) {
    openScreen();
    auto* search = find<QLineEdit>("SearchEdit");
    search->setFocus();
    // The search matches the start of a name regardless of case: "КРЕМ" keeps both creams, and
    // later "м" keeps only "Масло", not the creams that have "м" inside the name.
    typeText(search, u("КРЕМ"));
    EXPECT_EQ(listed(), (QStringList{u("Крем дневной"), u("Крем ночной")}));
    // Each filter resets the others: a group choice clears the search, a stock choice returns the
    // group filter to all groups, and typing resets the stock list to entry 0.
    choose("GroupList", 2);
    EXPECT_EQ(search->text(), QString()) << "back to the placeholder";
    EXPECT_EQ(listed(), QStringList{u("Масло")});
    // Entry 1 keeps the two articles with stock (7 and 2,5), and entry 2 keeps only the one at 0.
    choose("StockList", 1);
    EXPECT_EQ(find<QComboBox>("GroupList")->currentIndex(), 0);
    EXPECT_EQ(listed(), (QStringList{u("Крем дневной"), u("Масло")}));
    choose("StockList", 2);
    EXPECT_EQ(listed(), QStringList{u("Крем ночной")});
    typeText(search, u("м"));
    EXPECT_EQ(find<QComboBox>("StockList")->currentIndex(), 0);
    EXPECT_EQ(listed(), QStringList{u("Масло")});
}

TEST_F(WarehouseScreenTest, AClickOnAColumnTitleSortsByItsField) {
    // Алоэ, added after the seed, is listed last, so the unsorted list follows insertion order. A
    // click on the column-1 title sorts by name and moves the selected Масло from row 2 to row 3
    // while keeping it selected.
    addArticle("Масла", "Алоэ", "1");
    openScreen();
    EXPECT_EQ(listed(), (QStringList{u("Крем дневной"), u("Крем ночной"), u("Масло"), u("Алоэ")}));
    selectRow("Масло");
    emit screen().goodsGrid()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(listed(), (QStringList{u("Алоэ"), u("Крем дневной"), u("Крем ночной"), u("Масло")}));
    EXPECT_EQ(find<QLabel>("GroupLabel")->text(), u("Масла")) << "the selected article stays selected";
    EXPECT_EQ(screen().goodsGrid()->currentIndex().row(), 3);
}

TEST_F(WarehouseScreenTest, ChangingTheQuantityLogsItAndListsEveryArticleAgain) {
    openScreen();
    choose("StockList", 1);
    // The stock filter is set first so that, after the change, the test can see the list showing
    // every article again.
    const QString seen = changeQuantity("Крем дневной", [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), u("Изменить количество товара "));
        EXPECT_EQ(find<QLabel>(&d, "NameLabel")->text(), u("Крем дневной"));
        EXPECT_EQ(find<QLabel>(&d, "StockLabel")->text(), u("7"));
        auto* amount = find<QLineEdit>(&d, "AmountEdit");
        auto* button = find<QPushButton>(&d, "ChangeButton");
        // The amount starts at "10" for bringing in, and RecountChoice replaces it with the
        // current stock, 7.
        EXPECT_EQ(amount->text(), u("10"));
        find<QRadioButton>(&d, "RecountChoice")->click();
        EXPECT_EQ(amount->text(), u("7"));
        amount->setText(u("0"));
        EXPECT_FALSE(button->isEnabled()) << "the stock can't be counted down to 0 here";
        amount->setText(u("-1"));
        EXPECT_FALSE(button->isEnabled()) << "no sign in a quantity";
        auto* result = find<QLabel>(&d, "ResultLabel");
        // Both 0 and -1 disable the button and show the quantity rule's own message.
        EXPECT_EQ(result->text(), NumberRules::quantity().message());
        // Writing off more than there is stays allowed, and says so before the button is pressed.
        find<QRadioButton>(&d, "WriteOffChoice")->click();
        amount->setText(u("9"));
        // 7 − 9 = −2 is shown, and the change is still allowed.
        EXPECT_EQ(result->text(), u("Станет в наличии: -2 шт."));
        EXPECT_TRUE(button->isEnabled());
        find<QRadioButton>(&d, "RecountChoice")->click();
        amount->setText(u("5"));
        EXPECT_EQ(result->text(), u("Станет в наличии: 5 шт."));
        // Return in the amount field posts the recount to 5 and closes the dialog.
        QTest::keyClick(amount, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(seen, u("TForm21"));
    EXPECT_EQ(stored("Крем дневной", ShopTables::Goods::inStock), u("5"));
    EXPECT_EQ(movements(), QStringList{u("Крем дневной|5|Изменить количество")});
    // The stock list keeps its text although all three articles are listed again; re-choosing
    // entry 1 then lists 2, because Крем ночной is at 0.
    EXPECT_EQ(find<QComboBox>("StockList")->currentText(), u("Товары, которые есть в наличии"));
    EXPECT_EQ(listed().size(), 3) << "every article, whatever the stock list reads";
    EXPECT_EQ(find<QLabel>("GroupLabel")->text(), u("Кремы")) << "the changed article stays selected";
    // Choosing the entry that is shown applies it again.
    choose("StockList", 1);
    EXPECT_EQ(listed().size(), 2);

    // 2,5 in stock: the article can't go until it is written off.
    selectRow("Масло");
    auto* remove = find<QPushButton>("DeleteButton");
    EXPECT_EQ(remove->text(), u("В наличии 2,5 шт."));
    EXPECT_FALSE(remove->isEnabled());
    changeQuantity("Масло", [&](QDialog& d) {
        // The dialog keeps the action chosen last time, the recount made on the cream, when it
        // opens for another article.
        EXPECT_TRUE(find<QRadioButton>(&d, "RecountChoice")->isChecked()) << "the choice stays";
        find<QRadioButton>(&d, "WriteOffChoice")->click();
        find<QLineEdit>(&d, "AmountEdit")->setText(u("2,5"));
        find<QPushButton>(&d, "ChangeButton")->click();
    });
    EXPECT_EQ(movements().last(), u("Масло|2,5|Списать"));
    EXPECT_EQ(find<QLabel>("GroupLabel")->text(), u("Масла"));
    // Writing off all 2,5 brings the stock to 0, which enables deletion; afterwards the name no
    // longer locates and the grid lists only the two creams.
    EXPECT_EQ(remove->text(), u("Удалить"));
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(stored("Масло", ShopTables::Goods::name), u("<none>"));
    EXPECT_EQ(listed(), (QStringList{u("Крем дневной"), u("Крем ночной")}));
}

TEST_F(WarehouseScreenTest, PriceBarcodeAndDiscountOfTheSelectedArticle) {
    openScreen();
    selectRow("Крем ночной");
    auto* price = find<QLineEdit>("PriceEdit");
    auto* priceButton = find<QPushButton>("PriceButton");
    EXPECT_EQ(price->text(), u("100"));
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"0,005", "0"}, {"19,999", "19,99"}};
    // Prices keep two decimals by cutting rather than rounding: "0,005" becomes "0" and "19,999"
    // becomes "19,99", not 20. After each Return the field empties and the button waits for a new
    // price.
    for (const auto& c : cases) {
        price->setText(u(c.typed));
        EXPECT_EQ(priceButton->text(), u("Изменить цену"));
        QTest::keyClick(price, Qt::Key_Return);
        EXPECT_EQ(stored("Крем ночной", ShopTables::Goods::price), u(c.stored));
        EXPECT_EQ(price->text(), QString());
        EXPECT_EQ(priceButton->text(), u("Сначала введите цену"));
        EXPECT_FALSE(priceButton->isEnabled());
    }
    // A typed 0 keeps the price button disabled.
    price->setText(u("0"));
    EXPECT_FALSE(priceButton->isEnabled());

    auto* discount = find<QPushButton>("DiscountButton");
    EXPECT_EQ(discount->text(), u("Предоставлять скидку"));
    // The discount button flips the stored flag from "Нет" to "Да" and its own text to the
    // opposite offer.
    discount->click();
    EXPECT_EQ(stored("Крем ночной", ShopTables::Goods::takesDiscount), u("Да"));
    EXPECT_EQ(discount->text(), u("Не предоставлять скидку"));

    // An unknown scanned code waits in the barcode field for the selected article.
    program->scannerDispatch().dispatch(u("2000000000008"));
    // The unknown code neither filters nor clears the list, so all 3 articles stay listed.
    EXPECT_EQ(find<QLineEdit>("BarcodeEdit")->text(), u("2000000000008"));
    EXPECT_EQ(listed().size(), 3);
    selectRow("Крем ночной");
    find<QPushButton>("BarcodeButton")->click();
    EXPECT_EQ(stored("Крем ночной", ShopTables::Goods::barcode), u("2000000000008"));
    EXPECT_EQ(find<QLineEdit>("BarcodeEdit")->text(), QString());

    // A known one opens the change of quantity for its article.
    choose("GroupList", 2);
    QString name;
    const QString seen = withModal([&] { program->scannerDispatch().dispatch(u("4600000000017")); },
                                   [&](QDialog& d) { name = find<QLabel>(&d, "NameLabel")->text(); });
    EXPECT_EQ(seen, u("TForm21"));
    EXPECT_EQ(name, u("Крем дневной"));
}

TEST_F(WarehouseScreenTest, AnUnknownCodeLeavesTheListAndTheSelectionForTheBarcodeButton) {
    openScreen();
    auto* barcode = find<QLineEdit>("BarcodeEdit");
    const struct {
        const char* why;
        std::function<void()> choose;
        QStringList listed;
    } cases[] = {
        {"every article listed", [&] { selectRow("Масло"); },
         QStringList{u("Крем дневной"), u("Крем ночной"), u("Масло")}},
        {"one group listed",
         [&] {
             choose("GroupList", 1);
             selectRow("Крем ночной");
         },
         QStringList{u("Крем дневной"), u("Крем ночной")}},
    };
    for (const auto& c : cases) {
        c.choose();
        // The selected name and the group filter are noted before the scan; afterwards the grid,
        // the group filter, the grid selection and the shared list's current row must all be
        // unchanged.
        const QString selected = listed().value(screen().goodsGrid()->currentIndex().row());
        const int group = find<QComboBox>("GroupList")->currentIndex();
        program->scannerDispatch().dispatch(u("2000000000008"));
        EXPECT_EQ(barcode->text(), u("2000000000008")) << c.why;
        EXPECT_EQ(listed(), c.listed) << c.why;
        EXPECT_EQ(find<QComboBox>("GroupList")->currentIndex(), group) << c.why;
        EXPECT_EQ(listed().value(screen().goodsGrid()->currentIndex().row()), selected) << c.why;
        EXPECT_EQ(ctx().goods.field(ShopTables::Goods::name), selected) << c.why;

        // The button gives the code to the article chosen, not to the first one.
        find<QPushButton>("BarcodeButton")->click();
        EXPECT_EQ(stored(selected.toUtf8().constData(), ShopTables::Goods::barcode), u("2000000000008"))
            << c.why;
        // Крем дневной keeps its own code, so the scanned one never went to the first listed
        // article.
        EXPECT_EQ(stored("Крем дневной", ShopTables::Goods::barcode), u("4600000000017")) << c.why;
        find<QLineEdit>("BarcodeEdit")->setText(QString());
        find<QPushButton>("BarcodeButton")->click(); // the code is free again for the next case
    }
}

TEST_F(WarehouseScreenTest, TheChangeOfQuantityActsOnItsArticleWhateverTheListDoes) {
    openScreen();
    changeQuantity("Масло", [&](QDialog& d) {
        // A code nobody has, and another screen moving the shared list meanwhile.
        program->scannerDispatch().dispatch(u("2000000000008"));
        ctx().goods.first();
        EXPECT_EQ(find<QLabel>(&d, "NameLabel")->text(), u("Масло"));
        find<QRadioButton>(&d, "WriteOffChoice")->click();
        find<QLineEdit>(&d, "AmountEdit")->setText(u("2,5"));
        find<QPushButton>(&d, "ChangeButton")->click();
    });
    // The write-off lands on Масло, taking it from 2,5 to 0, although first() had moved the shared
    // list to its first row, and Крем дневной keeps 7.
    EXPECT_EQ(stored("Масло", ShopTables::Goods::inStock), u("0"));
    EXPECT_EQ(stored("Крем дневной", ShopTables::Goods::inStock), u("7"));
    EXPECT_EQ(movements(), QStringList{u("Масло|2,5|Списать")});
    EXPECT_EQ(find<QLabel>("GroupLabel")->text(), u("Масла")) << "the changed article stays selected";
}

TEST_F(WarehouseScreenTest, WhileADialogIsOpenTheScannerNeverServesTheScreenBehindIt) {
    openScreen();
    selectRow("Масло");
    // Keeps the barcoded cream's stock and Масло's barcode so the end of the test can show that no
    // scan changed them.
    const QStringList before = {stored("Крем дневной", ShopTables::Goods::inStock),
                                stored("Масло", ShopTables::Goods::barcode)};
    const struct {
        const char* dialog;
        std::function<void()> open;
    } cases[] = {
        {"TForm21",
         [&] {
             find<QAction>("ChangeQuantityAction")->trigger();
         }},
        {"TForm20",
         [&] {
             find<QAction>("AddGroupAction")->trigger();
         }},
    };
    for (const auto& c : cases) {
        // In each dialog an unknown code must not reach BarcodeEdit, and a known one must leave
        // the same dialog as the active modal one; afterwards the selection is still on Масло.
        const QString seen = withModal(c.open, [&](QDialog& d) {
            program->scannerDispatch().dispatch(u("2000000000008"));
            ASSERT_EQ(find<QLineEdit>("BarcodeEdit")->text(), QString()) << c.dialog;
            // A known code opens no change of quantity over the dialog.
            program->scannerDispatch().dispatch(u("4600000000017"));
            EXPECT_EQ(QApplication::activeModalWidget(), &d) << c.dialog;
        });
        EXPECT_EQ(seen, u(c.dialog));
        EXPECT_EQ(find<QLabel>("GroupLabel")->text(), u("Масла")) << c.dialog;
    }
    EXPECT_EQ((QStringList{stored("Крем дневной", ShopTables::Goods::inStock),
                           stored("Масло", ShopTables::Goods::barcode)}),
              before);
    EXPECT_TRUE(movements().isEmpty());
    // Closed, the dialogs give the codes back to the screen.
    program->scannerDispatch().dispatch(u("2000000000008"));
    EXPECT_EQ(find<QLineEdit>("BarcodeEdit")->text(), u("2000000000008"));
}

TEST_F(WarehouseScreenTest, AddingArticlesAndGroups) {
    openScreen();
    AddGoodsDialog& add = program->addGoodsDialog();
    const QString seen =
        withModal([&] { find<QAction>("AddGoodsAction")->trigger(); },
                  [&](QDialog&) {
                      // activeScreen reads 8 while the add-goods dialog is up and 16 again once it
                      // closes, and a scan in the dialog fills the dialog's own barcode field.
                      EXPECT_EQ(ctx().activeScreen, 8);
                      program->scannerDispatch().dispatch(u("4600000000024"));
                      EXPECT_EQ(add.barcodeField()->text(), u("4600000000024"));
                      EXPECT_EQ(add.priceField()->text(), u("0,00"));
                      QPushButton* button = add.addButton();
                      // A name already in the chosen group is refused, the same name in the other
                      // group is not, and a name that only begins like an existing one is free;
                      // meanwhile the grid follows the dialog's chosen group.
                      add.nameField()->setText(u("Крем дневной"));
                      EXPECT_EQ(button->text(), u("Товар уже есть!"));
                      EXPECT_EQ(listed(), (QStringList{u("Крем дневной"), u("Крем ночной")}))
                          << "the chosen group's articles";
                      add.groupList()->setCurrentIndex(1);
                      EXPECT_EQ(button->text(), u("Добавить товар")) << "the name is free in the other group";
                      add.groupList()->setCurrentIndex(0);
                      add.nameField()->setText(u("Крем"));
                      EXPECT_TRUE(button->isEnabled()) << "the beginning of a name is another name";
                      add.priceField()->setText(u("двенадцать"));
                      EXPECT_EQ(button->text(), u("Неверная цена"));
                      EXPECT_FALSE(button->isEnabled());
                      // "12,999" is accepted and stored as 12,99 by cutting; the quantity spin box
                      // stays off until stockBox is checked, and then 4 becomes the stock.
                      add.priceField()->setText(u("12,999"));
                      EXPECT_FALSE(add.quantityField()->isEnabled());
                      add.stockBox()->setChecked(true);
                      add.quantityField()->setValue(4);
                      button->click();
                      // After the article is added the form resets: name and barcode empty, price
                      // back to "0,00", and the button disabled and reading "Добавлено".
                      EXPECT_EQ(button->text(), u("Добавлено"));
                      EXPECT_FALSE(button->isEnabled());
                      EXPECT_EQ(add.nameField()->text(), QString());
                      EXPECT_EQ(add.barcodeField()->text(), QString());
                      EXPECT_EQ(add.priceField()->text(), u("0,00"));
                  });
    EXPECT_EQ(seen, u("TForm8"));
    EXPECT_EQ(ctx().activeScreen, 16);
    EXPECT_EQ(stored("Крем", ShopTables::Goods::price), u("12,99"));
    EXPECT_EQ(stored("Крем", ShopTables::Goods::inStock), u("4"));
    EXPECT_EQ(stored("Крем", ShopTables::Goods::barcode), u("4600000000024"));
    // The grid stays on Кремы and shows the new article after the seeded ones.
    EXPECT_EQ(find<QComboBox>("GroupList")->currentText(), u("Кремы"));
    EXPECT_EQ(listed(), (QStringList{u("Крем дневной"), u("Крем ночной"), u("Крем")}));

    withModal([&] { find<QAction>("AddGroupAction")->trigger(); },
              [&](QDialog& d) {
                  EXPECT_EQ(d.objectName(), u("TForm20"));
                  AddGroupDialog& group = program->addGroupDialog();
                  // The group dialog refuses an existing name through its button text and adds
                  // Скрабы on Return; the new group is appended to the end of the screen's group
                  // list and of the add dialog's list.
                  group.nameField()->setText(u("Кремы"));
                  EXPECT_EQ(group.addButton()->text(), u("Группа уже есть!"));
                  group.nameField()->setText(u("Скрабы"));
                  QTest::keyClick(group.nameField(), Qt::Key_Return);
                  EXPECT_EQ(group.addButton()->text(), u("Добавлено"));
              });
    EXPECT_EQ(items(find<QComboBox>("GroupList")).last(), u("Скрабы"));
    EXPECT_EQ(items(add.groupList()).last(), u("Скрабы"));

    // The new, empty group can go again; a group with articles can't.
    auto* removeGroup = find<QPushButton>("DeleteGroupButton");
    // Choosing Кремы in the delete list also moves the group filter to it, and with 3 articles
    // inside, the delete button reports the count and stays disabled.
    choose("DeleteGroupList", 0);
    EXPECT_EQ(removeGroup->text(), u("В группе 3 товара"));
    EXPECT_FALSE(removeGroup->isEnabled());
    EXPECT_EQ(find<QComboBox>("GroupList")->currentText(), u("Кремы"));
    choose("DeleteGroupList", 2);
    EXPECT_EQ(removeGroup->text(), u("Удалить"));
    // Deleting the empty Скрабы removes it from all three lists: the group filter goes back to 3
    // entries including the all-groups one, the add dialog goes back to 2, and the button waits
    // for a new choice.
    removeGroup->click();
    EXPECT_EQ(items(find<QComboBox>("DeleteGroupList")), (QStringList{u("Кремы"), u("Масла")}));
    EXPECT_EQ(items(find<QComboBox>("GroupList")).size(), 3);
    EXPECT_EQ(items(add.groupList()).size(), 2);
    EXPECT_EQ(removeGroup->text(), u("Выберите группу"));
    EXPECT_FALSE(removeGroup->isEnabled());
    // The grid ends up listing all four articles.
    EXPECT_EQ(listed().size(), 4);
}

} // namespace
