/*
 * Drives the goods-return screen through its widgets the way a user would: the main menu item,
 * clicks on grid rows, typing into the amount and reason, and keys. prepare seeds two clients and
 * three sales, then refreshes the client tab before each test. The helpers find children by object
 * name, read a grid column through its TableCursorModel, and replace a line edit's text. The tests
 * check which line is chosen, the payout figures, what a return stores, the date and client
 * filters, layout fit and keyboard paths.
 */
#include "shop/ui/ReturnScreen.h"

#include "clients/ui/ClientTab.h"
#include "core/AppContext.h"
#include "core/SaleTables.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "core/ui/MainWindow.h"
#include "core/ui/TableCursorModel.h"

#include "ReturnFixture.h"
#include "clients/GuiSteps.h"
#include "support/Printers.h"
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace helvant;

namespace {

namespace S = SaleTables;

QString u(const char* text) {
    return QString::fromUtf8(text);
}

class ReturnScreenTest : public ScreenFixture {
protected:
    // Two clients and three sales. Sale number 1 is used on both the 16th and the 17th, so only
    // the date tells those two apart, and client 6 has sales on both days.
    void prepare() override {
        Table clients(ctx().db, ClientTable::name);
        for (const char* n : {"5", "6"}) {
            clients.insert();
            clients.setField(ClientTable::number, u(n));
            // Client 5 gets one surname and client 6 another; the search test later types the
            // start of client 5's surname.
            clients.setField(ClientTable::surname, n[0] == '5' ? u("Соколова") : u("Петрова"));
            clients.post();
        }
        storeSale(ctx().db, "1", "16.12.2026", "5", "550",
                  {{"0", "Сеанс", "0", "0"}, {"12", "Крем", "3", "450"}, {"14", "Лосьон", "3", "100"}});
        storeSale(ctx().db, "2", "16.12.2026", "6", "70", {{"0", "Сеанс", "7", "70"}});
        storeSale(ctx().db, "1", "17.12.2026", "6", "80", {{"0", "Сеанс", "8", "80"}});
        // The rows went in through Table directly, so the client tab is refreshed to list them.
        program->clientTab().refresh();
    }

    ReturnScreen& screen() { return program->returnScreen(); }
    // Uses EXPECT and not ASSERT, because gtest's fatal assertions only compile in functions
    // returning void; a missing widget is reported by its name and nullptr comes back.
    template <typename T> T* find(const char* name) {
        T* w = screen().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* label) { return find<QLabel>(label)->text(); }

    // Opens the screen from the main menu, as the administrator does.
    void openFromMenu() {
        // The main window's action with object name N14 opens this screen.
        QAction* item = window().findChild<QAction*>(QStringLiteral("N14"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        // Waits until the screen is shown, so later clicks and key presses reach drawn widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen()));
    }

    void clickRow(QTableView* grid, int row) {
        // visualRect gives viewport coordinates, which match the widget the click is sent to.
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The column's texts of a grid, top to bottom.
    QStringList column(QTableView* grid, const QString& field) {
        // Assumes every grid of this screen uses TableCursorModel.
        auto* model = static_cast<TableCursorModel*>(grid->model());
        int c = 0;
        // Finds the column by its field name. If none matches, c ends at columnCount, the indexes
        // are invalid, and every row reads as an empty string.
        while (c < model->columnCount() && model->column(c).field != field)
            ++c;
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, c).data().toString();
        return out;
    }

    void type(const char* editName, const char* typed) {
        auto* edit = find<QLineEdit>(editName);
        // Selecting all and deleting first makes the typed text replace the old text instead of
        // adding to it.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, u(typed));
    }
};

TEST_F(ReturnScreenTest, OpensFromTheMenuBesideTheMainWindowOnToday) {
    // Not yet open, its grids list nothing: no count of the sales or clients at the start.
    for (const QTableView* grid : {screen().salesGrid(), screen().linesGrid(), screen().clientGrid()})
        EXPECT_EQ(grid->model()->rowCount(), 0) << qPrintable(grid->objectName());
    openFromMenu();
    EXPECT_EQ(screen().objectName(), u("TForm6"));
    EXPECT_EQ(screen().windowTitle(), u("Возврат товара"));
    EXPECT_FALSE(screen().isModal());
    EXPECT_TRUE(find<QCheckBox>("AllClients")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("ChooseDate")->isChecked());
    EXPECT_FALSE(find<QDateEdit>("DatePicker")->isEnabled());
    // The disabled picker still shows the clock's day, 16.12.2026.
    EXPECT_EQ(find<QDateEdit>("DatePicker")->date(), QDate(2026, 12, 16));
    // Every sale, the first one chosen, and of its lines the first that can be returned: the
    // session line holds nothing.
    EXPECT_EQ(column(screen().salesGrid(), S::total), (QStringList{u("550"), u("70"), u("80")}));
    EXPECT_EQ(column(screen().linesGrid(), S::code), (QStringList{u("0"), u("12"), u("14")}));
    EXPECT_EQ(screen().linesGrid()->currentIndex().row(), 1);
    EXPECT_TRUE(screen().linesGrid()->isColumnHidden(6));
    EXPECT_TRUE(screen().linesGrid()->isColumnHidden(7));
    EXPECT_EQ(screen().linesGrid()->model()->headerData(2, Qt::Horizontal).toString(), u("Кол-во"));
    EXPECT_EQ(text("ClientValue"), u("5. Соколова А. И."));
    EXPECT_EQ(text("SaleValue"), u("1"));
    // The amount starts as the line's whole quantity, 3 creams.
    EXPECT_EQ(find<QLineEdit>("AmountEdit")->text(), u("3"));
    EXPECT_FALSE(find<QPushButton>("ReturnButton")->isEnabled()) << "no reason yet";
    EXPECT_GT(screen().clientGrid()->model()->rowCount(), 0);

    // Closing empties all three grids again, as they were before the first opening.
    screen().close();
    for (const QTableView* grid : {screen().salesGrid(), screen().linesGrid(), screen().clientGrid()})
        EXPECT_EQ(grid->model()->rowCount(), 0) << qPrintable(grid->objectName());
}

TEST_F(ReturnScreenTest, ReturnsOnePieceWithAReasonAndShowsTheLineAsItNowIs) {
    openFromMenu();
    clickRow(screen().linesGrid(), 1);
    EXPECT_EQ(text("CodeValue"), u("12"));
    EXPECT_EQ(text("NameValue"), u("Крем"));
    EXPECT_EQ(find<QLineEdit>("AmountEdit")->text(), u("3"));
    EXPECT_EQ(text("OfLabel"), u("из 3"));
    // For the full amount the payout is the whole line sum, 450.
    EXPECT_EQ(text("PayoutValue"), u("450"));

    auto* button = find<QPushButton>("ReturnButton");
    type("AmountEdit", "1");
    EXPECT_FALSE(button->isEnabled()) << "no reason yet";
    type("ReasonEdit", "Брак");
    EXPECT_TRUE(button->isEnabled());
    // One cream pays 450 / 3 × 1 = 150.
    EXPECT_EQ(text("PayoutValue"), u("150"));
    // A negative amount is refused and "Выдать" keeps its last figure.
    type("AmountEdit", "-1");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(text("PayoutValue"), u("150"));
    type("AmountEdit", "1");

    // Enter in the reason returns the goods.
    QTest::keyClick(find<QLineEdit>("ReasonEdit"), Qt::Key_Return);
    // Only the cream line changes: 3 − 1 = 2 pieces and 450 − 150 = 300.
    EXPECT_EQ(column(screen().linesGrid(), S::quantity), (QStringList{u("0"), u("2"), u("3")}));
    EXPECT_EQ(column(screen().linesGrid(), S::sum), (QStringList{u("0"), u("300"), u("100")}));
    // The sale total drops by the same 150: 550 − 150 = 400.
    EXPECT_EQ(column(screen().salesGrid(), S::total).value(0), u("400"));
    // The note begins with the clock's date and time, then the returned amount of the quantity,
    // the payout and the old sum, then the reason. The check stops at the trailing comma because
    // more text follows it.
    EXPECT_TRUE(column(screen().linesGrid(), S::note)
                    .value(1)
                    .startsWith(u("16.12.2026 10:00:00, возвращено 1 из 3 (150 450 р.), Брак, ")));
    // The panel shows the line as stored now and waits for a new reason.
    EXPECT_EQ(screen().linesGrid()->currentIndex().row(), 1);
    // The amount resets to what is left, 2, and the payout to the new whole sum, 300.
    EXPECT_EQ(find<QLineEdit>("AmountEdit")->text(), u("2"));
    EXPECT_EQ(text("OfLabel"), u("из 2"));
    EXPECT_EQ(text("PayoutValue"), u("300"));
    EXPECT_TRUE(find<QLineEdit>("ReasonEdit")->text().isEmpty());
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(ReturnScreenTest, ASaleOpensOnItsFirstLineThatCanStillBeReturned) {
    // Each case gives a sale number, its lines (code, name, quantity, sum, note), and the row and
    // code expected to be current.
    const struct {
        const char* number;
        std::vector<SaleLine> lines;
        int selected;
        const char* code;
    } cases[] = {
        // The session refunded in full and the cream partly returned: both carry notes.
        {"3",
         {{"0", "Сеанс", "10", "0", "сброшено"},
          {"12", "Крем", "2", "300", "возвращено 1 из 3"},
          {"14", "Лосьон", "1", "100"}},
         1,
         "12"},
        // A note alone does not pass a line over.
        {"4", {{"12", "Крем", "2", "300", "возвращено 1 из 3"}, {"14", "Лосьон", "1", "100"}}, 0, "12"},
        // Nothing left to return: the first line.
        {"5",
         {{"12", "Крем", "0", "0", "возвращено 3 из 3"}, {"14", "Лосьон", "0", "0", "возвращено"}},
         0,
         "12"},
    };
    // All three sales go in on the same day for client 5 with a total of 0; the header total plays
    // no part in which line is chosen.
    for (const auto& c : cases)
        storeSale(ctx().db, c.number, "16.12.2026", "5", "0", c.lines);
    openFromMenu();
    for (const auto& c : cases) {
        // Sales 3, 4 and 5 are listed after the sales from prepare, and the search from the end
        // finds them.
        const int row = column(screen().salesGrid(), S::number).lastIndexOf(u(c.number));
        ASSERT_GE(row, 0) << c.number;
        clickRow(screen().salesGrid(), row);
        EXPECT_EQ(text("SaleValue"), u(c.number));
        EXPECT_EQ(screen().linesGrid()->currentIndex().row(), c.selected) << c.number;
        EXPECT_EQ(text("CodeValue"), u(c.code)) << c.number;
    }
}

TEST_F(ReturnScreenTest, AThirdOfTheSumIsShownWholeAndAFullReturnEndsTheLine) {
    openFromMenu();
    clickRow(screen().linesGrid(), 2);
    type("AmountEdit", "1");
    type("ReasonEdit", "Не подошёл");
    // 100 / 3 = 33.333…, shown to 15 significant digits with a comma as the separator.
    EXPECT_EQ(text("PayoutValue"), u("33,3333333333333"));
    find<QPushButton>("ReturnButton")->click();
    // The stored sum is cut, not rounded: 100 − 33.333… = 66.666… becomes 66,66.
    EXPECT_EQ(column(screen().linesGrid(), S::sum).value(2), u("66,66"));

    type("AmountEdit", "2");
    type("ReasonEdit", "Не подошёл");
    // Returning the last 2 of 2 takes the whole 66,66, which leaves 0 pieces and 0.
    find<QPushButton>("ReturnButton")->click();
    EXPECT_EQ(column(screen().linesGrid(), S::quantity).value(2), u("0"));
    EXPECT_EQ(column(screen().linesGrid(), S::sum).value(2), u("0"));
    type("AmountEdit", "1");
    type("ReasonEdit", "Ещё раз");
    // With nothing left on the line, the button stays off even though an amount and a reason are
    // typed.
    EXPECT_FALSE(find<QPushButton>("ReturnButton")->isEnabled());
}

TEST_F(ReturnScreenTest, TheTicksTheDateButtonsAndTheClientListChooseTheSales) {
    openFromMenu();
    // "Выбрать дату" off, "Все клиенты" on: the next day is shown, all sales stay listed.
    QTest::mouseClick(find<QToolButton>("NextDay"), Qt::LeftButton);
    // With ChooseDate off the day still moves, from the 16th to the 17th, but the list ignores it.
    EXPECT_EQ(find<QDateEdit>("DatePicker")->date(), QDate(2026, 12, 17));
    EXPECT_EQ(column(screen().salesGrid(), S::total).size(), 3);

    find<QCheckBox>("ChooseDate")->click();
    EXPECT_TRUE(find<QDateEdit>("DatePicker")->isEnabled());
    // With the date ticked, only the 17th's sale is listed, total 80.
    EXPECT_EQ(column(screen().salesGrid(), S::total), QStringList{u("80")});
    QTest::mouseClick(find<QToolButton>("PriorDay"), Qt::LeftButton);
    // One day back gives the two sales of the 16th.
    EXPECT_EQ(column(screen().salesGrid(), S::total), (QStringList{u("550"), u("70")}));

    // One client's sales of the day, and another's when the client list moves.
    const int sokolova = column(screen().clientGrid(), ClientTable::number).indexOf(u("5"));
    ASSERT_GE(sokolova, 0);
    clickRow(screen().clientGrid(), sokolova);
    // The tick goes off after the client row is chosen, so the list narrows to that client's sale
    // of the day.
    find<QCheckBox>("AllClients")->click();
    EXPECT_EQ(column(screen().salesGrid(), S::total), QStringList{u("550")});
    // The lines follow the one listed sale: session, cream and lotion.
    EXPECT_EQ(column(screen().linesGrid(), S::sum), (QStringList{u("0"), u("450"), u("100")}));
    const int petrova = column(screen().clientGrid(), ClientTable::number).indexOf(u("6"));
    clickRow(screen().clientGrid(), petrova);
    // Moving the client list alone relists, giving client 6's sale of the 16th.
    EXPECT_EQ(column(screen().salesGrid(), S::total), QStringList{u("70")});
    find<QCheckBox>("ChooseDate")->click();
    // With the date unticked again, client 6's sales on both days are listed.
    EXPECT_EQ(column(screen().salesGrid(), S::total), (QStringList{u("70"), u("80")}));

    // The search filters the main window's list too; the picture beside "Все клиенты" clears it.
    typeText(find<QLineEdit>("SearchEdit"), u("сок"));
    EXPECT_EQ(column(screen().clientGrid(), ClientTable::number), QStringList{u("5")});
    // The main window's client list is filtered by the same search, down to one row.
    EXPECT_EQ(window().clientModel()->rowCount(), 1);
    // AllClients is still off, so the sales follow the one client left, client 5.
    EXPECT_EQ(column(screen().salesGrid(), S::total), QStringList{u("550")});
    find<QToolButton>("FilterIcon")->click();
    EXPECT_TRUE(find<QLineEdit>("SearchEdit")->text().isEmpty());
    // Clearing the search gives the main window back its unfiltered list.
    EXPECT_EQ(window().clientModel()->rowCount(), 3);
}

TEST_F(ReturnScreenTest, KeysAndLayoutServeAUser) {
    openFromMenu();
    clickRow(screen().linesGrid(), 1);
    type("AmountEdit", "1");
    type("ReasonEdit", "Аллергия на компонент");
    // Lets pending layout and paint events run before measuring and grabbing.
    QCoreApplication::processEvents();
    // The picture is saved only when HELVANT_GRAB_DIR names a folder; without it the test checks
    // the same things.
    const QString dir = qEnvironmentVariable("HELVANT_GRAB_DIR");
    if (!dir.isEmpty())
        screen().grab().save(QDir(dir).filePath(QStringLiteral("return-screen.png")));

    // The grids give every column its width and the texts fit their labels.
    for (QTableView* grid : {screen().salesGrid(), screen().linesGrid(), screen().clientGrid()}) {
        // Sums only the visible columns; the viewport must fit all of them without scrolling
        // sideways.
        int needed = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                needed += grid->columnWidth(c);
        EXPECT_GE(grid->viewport()->width(), needed) << grid->objectName().toStdString();
    }
    for (QLabel* l : screen().findChildren<QLabel*>()) {
        // Hidden, empty and word-wrapped labels are skipped, since only single-line texts can be
        // cut off.
        if (!l->isVisibleTo(&screen()) || l->text().isEmpty() || l->wordWrap())
            continue;
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
            << l->text().toStdString();
    }

    // Tab goes from the amount to the reason to the button.
    auto* amount = find<QLineEdit>("AmountEdit");
    amount->setFocus();
    QTest::keyClick(amount, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>("ReasonEdit"));

    // Enter in the search goes to the client list; Esc there empties the search, then closes.
    auto* search = find<QLineEdit>("SearchEdit");
    typeText(search, u("Пет"));
    // The first Esc only empties the search, and the screen stays open.
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(screen().isVisible());
    // Return in the search moves the focus to the client grid.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen().clientGrid());
    EXPECT_TRUE(screen().isVisible());
    // Esc in the grid, with the search already empty, closes the screen.
    QTest::keyClick(screen().clientGrid(), Qt::Key_Escape);
    EXPECT_FALSE(screen().isVisible());
}

} // namespace
