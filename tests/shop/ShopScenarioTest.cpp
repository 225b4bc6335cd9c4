// The shop from a new article to a returned piece, through the screens a receptionist uses.

#include "clients/ClientRegistry.h"
#include "clients/ui/ClientTab.h"
#include "core/AppContext.h"
#include "core/SaleTables.h"
#include "core/Table.h"
#include "core/ui/MainWindow.h"
#include "core/ui/TableCursorModel.h"
#include "sales/ui/SaleScreen.h"
#include "scanner/ScannerDispatch.h"
#include "shop/ShopTables.h"
#include "shop/ui/AddGoodsDialog.h"
#include "shop/ui/AddGroupDialog.h"
#include "shop/ui/ReturnScreen.h"
#include "shop/ui/WarehouseScreen.h"

#include "clients/GuiSteps.h"
#include "support/Printers.h"
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace helvant;

namespace {

namespace S = SaleTables;
namespace G = ShopTables::Goods;
namespace M = ShopTables::Movements;

// Turns UTF-8 literals into QString so that the Cyrillic names and button texts compare exactly
// with what the screens show.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

class ShopScenarioTest : public ScreenFixture {
protected:
    // Hides the warehouse and return screens the scenario opens before the fixture's own
    // tear-down; this is skipped when no program was created.
    void TearDown() override {
        if (program) {
            program->warehouseScreen().hide();
            program->returnScreen().hide();
        }
        ScreenFixture::TearDown();
    }

    // Finds a main-window menu action by object name, requires it to exist and be enabled,
    // triggers it and then processes pending events, so a screen it opens is already shown when
    // the caller checks isVisible.
    void trigger(const char* menuItem) {
        QAction* item = window().findChild<QAction*>(QString::fromLatin1(menuItem));
        ASSERT_NE(item, nullptr) << menuItem;
        ASSERT_TRUE(item->isEnabled()) << menuItem;
        item->trigger();
        QCoreApplication::processEvents();
    }
    // Looks a child up by object name under any widget, including a modal dialog passed in; a miss
    // is reported together with the name.
    template <typename T> static T* find(QWidget& parent, const char* name) {
        T* w = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The row of a grid whose `field` column reads `value`, or -1.
    static int rowOf(QTableView* grid, const QString& field, const QString& value) {
        // The cast relies on the grid showing a TableCursorModel, whose column() names the stored
        // field behind each column.
        auto* model = static_cast<TableCursorModel*>(grid->model());
        // Only columns bound to `field` are searched, top row first; with no such column or no
        // matching text the loop falls through to -1.
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->column(c).field != field)
                continue;
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->index(r, c).data().toString() == value)
                    return r;
        }
        return -1;
    }
    // Centre of the row's column-1 cell, the point the tests click or double-click to select or
    // open that row.
    static QPoint cellCentre(QTableView* grid, int row) {
        return grid->visualRect(grid->model()->index(row, 1)).center();
    }
    // Replaces the text instead of appending to it: select-all and Delete empty the field before
    // typing, so the add-goods price field, which starts as "0,00", ends up reading "250".
    static void retype(QLineEdit* edit, const char* text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, u(text));
    }
    // The named fields of every stored row of a table, "a|b|c" in storage order.
    QStringList stored(const QString& table, const QStringList& fields) {
        // Walks every row from first to eof and joins the named fields with '|', e.g. name,
        // by-piece flag, barcode and stock give "Крем для загара|Да|4600000000017|10".
        Table t(ctx().db, table);
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList r;
            for (const QString& f : fields)
                r << t.field(f);
            out << r.join(QLatin1Char('|'));
        }
        return out;
    }
};

// One article goes through the whole shop: 10 booked in, two sold at 250 for a total of 500, one
// returned; the checks at the end hold the stock, the movement log and the sale to the same
// numbers.
TEST_F(ShopScenarioTest, BookedInSoldAndPartlyReturnedGoodsAgreeInStockLogAndSale) {
    // Warehouse: a new group, a piece article with a barcode, then 10 booked in.
    trigger("N13");
    WarehouseScreen& warehouse = program->warehouseScreen();
    ASSERT_TRUE(warehouse.isVisible());
    // Return in the name field adds the group, and the button reading "Добавлено" shows it was
    // added before the article dialog needs it in its group list.
    EXPECT_EQ(withModal([&] { find<QAction>(warehouse, "AddGroupAction")->trigger(); },
                        [&](QDialog&) {
                            AddGroupDialog& group = program->addGroupDialog();
                            typeText(group.nameField(), u("Кремы"));
                            QTest::keyClick(group.nameField(), Qt::Key_Return);
                            EXPECT_EQ(group.addButton()->text(), u("Добавлено"));
                        }),
              u("TForm20"));
    EXPECT_EQ(withModal([&] { find<QAction>(warehouse, "AddGoodsAction")->trigger(); },
                        [&](QDialog&) {
                            AddGoodsDialog& add = program->addGoodsDialog();
                            // The group is picked by its text, so it must match the name just
                            // added.
                            add.groupList()->setCurrentText(u("Кремы"));
                            typeText(add.nameField(), u("Крем для загара"));
                            typeText(add.barcodeField(), u("4600000000017"));
                            retype(add.priceField(), "250");
                            ASSERT_TRUE(add.addButton()->isEnabled())
                                << add.addButton()->text().toStdString();
                            add.addButton()->click();
                            EXPECT_EQ(add.addButton()->text(), u("Добавлено"));
                        }),
              u("TForm8"));
    QTableView* goods = warehouse.goodsGrid();
    const int article = rowOf(goods, G::name, u("Крем для загара"));
    ASSERT_GE(article, 0);
    // A double click on the new article's row opens the quantity dialog; bringing in 10 sets the
    // first stock.
    EXPECT_EQ(withModal([&] { doubleClick(goods->viewport(), cellCentre(goods, article)); },
                        [&](QDialog& d) {
                            find<QRadioButton>(d, "BringInChoice")->click();
                            retype(find<QLineEdit>(d, "AmountEdit"), "10");
                            find<QPushButton>(d, "ChangeButton")->click();
                        }),
              u("TForm21"));
    // Exactly one goods row exists, with "Да" in the by-piece field, the typed barcode and 10 in
    // stock.
    EXPECT_EQ(stored(ShopTables::goods, {G::name, G::byPiece, G::barcode, G::inStock}),
              QStringList{u("Крем для загара|Да|4600000000017|10")});
    QTest::keyClick(&warehouse, Qt::Key_Escape);
    ASSERT_FALSE(warehouse.isVisible());

    // Sale: a client buys two, scanned one by one, and pays the total in cash.
    ClientCard card;
    card.surname = u("Соколова");
    card.firstName = u("Анна");
    card.patronymic = u("Ивановна");
    // The client is written straight through the registry rather than through the client screens,
    // and the tab is then refreshed to show it.
    ClientRegistry::addClient(ctx().clients, card, clock);
    program->clientTab().refresh();
    // The sale action is fetched by hand instead of through trigger(), because the sale screen
    // opens as a modal dialog and must be triggered inside withModal.
    QAction* saleItem = window().findChild<QAction*>(QStringLiteral("N1"));
    ASSERT_NE(saleItem, nullptr);
    SaleScreen& sale = program->saleScreen();
    EXPECT_EQ(withModal([&] { saleItem->trigger(); },
                        [&](QDialog&) {
                            // The basket grid must show 2 rows after two scans of the same code.
                            program->scannerDispatch().dispatch(u("4600000000017"));
                            program->scannerDispatch().dispatch(u("4600000000017"));
                            EXPECT_EQ(sale.basketGrid()->model()->rowCount(), 2);
                            auto* post = find<QPushButton>(sale, "SaleButton");
                            ASSERT_TRUE(post->isEnabled());
                            QTest::mouseClick(post, Qt::LeftButton);
                            EXPECT_FALSE(sale.isVisible()) << "the posted sale closes the screen";
                        }),
              u("TForm15"));
    // One sale, numbered 1, with a total of 500 for two pieces at 250.
    EXPECT_EQ(stored(S::sales, {S::number, S::total}), QStringList{u("1|500")});

    // Return: one of the two, with a reason.
    trigger("N14");
    ReturnScreen& back = program->returnScreen();
    ASSERT_TRUE(back.isVisible());
    QTableView* lines = back.linesGrid();
    // The return screen lists sale lines; the line is found by its item name and clicked at its
    // centre to select it.
    const int line = rowOf(lines, S::itemName, u("Крем для загара"));
    ASSERT_GE(line, 0);
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, cellCentre(lines, line));
    retype(find<QLineEdit>(back, "AmountEdit"), "1");
    retype(find<QLineEdit>(back, "ReasonEdit"), "Не подошёл");
    auto* give = find<QPushButton>(back, "ReturnButton");
    ASSERT_TRUE(give->isEnabled());
    give->click();

    // Stock, movement log and sale agree: the returned piece stays out of stock and unlogged.
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('\n')).toStdString();
    // Stock 8 is the 10 booked in minus the 2 sold; the returned piece is not added back, and sold
    // stays at 2.
    EXPECT_EQ(stored(ShopTables::goods, {G::inStock, G::sold}), QStringList{u("8|2")});
    // The log holds the booking-in and a single sale row of 2 covering both scanned pieces, and no
    // row for the return.
    EXPECT_EQ(stored(ShopTables::movements, {M::name, M::quantity, M::action}),
              (QStringList{u("Крем для загара|10|Внести"), u("Крем для загара|2|Продажа")}));
    // The second stored sale line must read quantity 1 and sum 250, and its note must begin with a
    // time stamp, the count returned out of 2, the sums and the typed reason; only the start is
    // compared, since the note goes on after that.
    const QStringList saleLines = stored(S::lines, {S::itemName, S::quantity, S::sum, S::note});
    ASSERT_EQ(saleLines.size(), 2);
    EXPECT_TRUE(saleLines[1].startsWith(
        u("Крем для загара|1|250|16.12.2026 10:00:00, возвращено 1 из 2 (250 500 р.), Не подошёл, ")))
        << saleLines[1].toStdString();
    // The sale total drops from 500 to 250 for the returned piece.
    EXPECT_EQ(stored(S::sales, {S::number, S::total}), QStringList{u("1|250")});
}

} // namespace
