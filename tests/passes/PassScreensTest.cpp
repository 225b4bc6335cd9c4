/*
 * Drives the two passes screens through the running program. The issue-pass dialog (object name
 * "TForm9") shows an offer, checks the typed or scanned number live, and on Enter stages the sale
 * and emits `passAdded`. The client-passes window ("TForm22") lists the current client's passes in
 * a read-only grid. `prepare` seeds clients 12 and 112 and three passes: two for client 12, one of
 * them used up, and one for client 112. Modal dialogs are driven through `withModal`, which runs
 * the opening call and then the given steps inside the open dialog. It returns the object name of
 * the dialog it saw.
 */
#include "passes/PassTables.h"
#include "passes/ui/ClientPassesWindow.h"
#include "passes/ui/IssuePassDialog.h"

#include "app/Program.h"
#include "core/Table.h"
#include "sales/Pricing.h"

#include "clients/GuiSteps.h"
#include "support/Printers.h"
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace helvant;
using namespace helvant::PassTables;

namespace {

// The Sale screen, which opens the dialog and takes the scanner back when it closes.
constexpr int kSaleScreen = 15;

class PassScreensTest : public ScreenFixture {
protected:
    void prepare() override {
        addClient(12, "Иванова", "Анна", "Петровна");
        addClient(112, "Петров", "Иван", "Олегович");
        addPass("12345", "12. Иванова А. П.", "30");
        addPass("2001", "112. Петров И. О.", "100");
        addPass("900", "12. Иванова А. П.", "0");
    }

    void addClient(int number, const char* surname, const char* firstName, const char* patronymic) {
        Table& clients = ctx().clients;
        clients.insert();
        clients.setField(QStringLiteral("№"), QString::number(number));
        clients.setField(QStringLiteral("Фамилия"), QString::fromUtf8(surname));
        clients.setField(QStringLiteral("Имя"), QString::fromUtf8(firstName));
        clients.setField(QStringLiteral("Отчество"), QString::fromUtf8(patronymic));
        clients.post();
    }
    void addPass(const char* number, const char* client, const char* left) {
        Table passes(ctx().db, PassTables::passes);
        passes.insert();
        passes.setField(passNumber, QString::fromUtf8(number));
        passes.setField(passClient, QString::fromUtf8(client));
        passes.setField(passName, QStringLiteral("Сто минут"));
        passes.setField(passMinutes, QStringLiteral("100"));
        passes.setField(passLeft, QString::fromUtf8(left));
        passes.setField(passBeds, QStringLiteral("1,3"));
        passes.setField(passIssued, QStringLiteral("01.12.2026 9:00:00"));
        passes.setField(passLastDay, QStringLiteral("01.03.2027"));
        passes.post();
    }

    // What the Sale screen hands over for an unlimited type at 1500 with the client's 10 %.
    static PassOffer unlimitedOffer() {
        PassOffer o;
        o.typeNumber = QStringLiteral("3");
        o.name = QStringLiteral("Безлимитный");
        o.minutes = QStringLiteral("300");
        o.beds = QStringLiteral("1,2,10");
        o.months = QStringLiteral("60");
        o.price = QStringLiteral("1500");
        o.clientLabel = QStringLiteral("12. Иванова А. П.");
        o.discountedPrice = passSalePrice(1500, true, Decimal(10)).price;
        return o;
    }

    IssuePassDialog& dialog() { return program->issuePassDialog(); }
    // Looks up a child widget by object name and records a failure naming it when none is found.
    template <typename W> W* in(QWidget& parent, const char* name) {
        auto* w = parent.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString label(const char* name) { return in<QLabel>(dialog(), name)->text(); }
    QPushButton* addButton() { return in<QPushButton>(dialog(), "AddButton"); }
    QLineEdit* numberEdit() { return in<QLineEdit>(dialog(), "NumberEdit"); }

    // Returns an empty string when nothing has been staged.
    QString stagedNumber() {
        Table staged(ctx().db, stagedPass);
        staged.first();
        return staged.eof() ? QString() : staged.field(passNumber);
    }
};

// `prepare` fills the labels without showing the dialog. The stored "60" reads as "60 месяцев",
// and Add stays disabled while the number is empty.
TEST_F(PassScreensTest, DialogShowsTheOffer) {
    dialog().prepare(unlimitedOffer());
    EXPECT_EQ(dialog().objectName(), QStringLiteral("TForm9"));
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Добавить абонемент"));
    EXPECT_EQ(label("ClientLabel"), QStringLiteral("12. Иванова А. П."));
    EXPECT_EQ(label("PassNameLabel"), QStringLiteral("Безлимитный"));
    EXPECT_EQ(label("MinutesLabel"), QStringLiteral("300"));
    EXPECT_EQ(label("BedsLabel"), QStringLiteral("1,2,10"));
    EXPECT_EQ(label("MonthsLabel"), QStringLiteral("60 месяцев"));
    EXPECT_EQ(label("PriceLabel"), QStringLiteral("1500"));
    EXPECT_EQ(label("DiscountedPriceLabel"), QStringLiteral("1350"));
    EXPECT_EQ(numberEdit()->text(), QString());
    EXPECT_FALSE(addButton()->isEnabled());
    EXPECT_EQ(addButton()->text(), QStringLiteral("Добавить"));
}

// The check runs on each edit. "12345" is held by client 12's pass, so Add is disabled and shows
// why. After one Backspace, "1234" is no stored number and Add is enabled again. An empty field
// disables it once more.
TEST_F(PassScreensTest, TakenNumberDisablesAddAndItsPrefixDoesNot) {
    dialog().prepare(unlimitedOffer());
    typeText(numberEdit(), QStringLiteral("12345"));
    EXPECT_FALSE(addButton()->isEnabled());
    EXPECT_EQ(addButton()->text(), QStringLiteral("№ Абонемента уже используется"));

    QTest::keyClick(numberEdit(), Qt::Key_Backspace); // "1234": only the start of a number
    EXPECT_TRUE(addButton()->isEnabled());
    EXPECT_EQ(addButton()->text(), QStringLiteral("Добавить"));

    numberEdit()->clear();
    EXPECT_FALSE(addButton()->isEnabled());
}

// While the dialog is open, the active screen is 9, and after it closes it returns to the Sale
// screen. A scanned code fills the number, and Return accepts it. Acceptance makes `openFor`
// return true, emits the number once and stages it.
TEST_F(PassScreensTest, EnterStagesThePassAndTellsTheSaleScreen) {
    QStringList added;
    QObject::connect(&dialog(), &IssuePassDialog::passAdded, [&](const QString& n) { added << n; });
    ctx().activeScreen = kSaleScreen;
    int scannerWhileOpen = 0;
    bool accepted = false;
    const QString seen = withModal([&] { accepted = dialog().openFor(unlimitedOffer()); },
                                   [&](QDialog& d) {
                                       scannerWhileOpen = ctx().activeScreen;
                                       dialog().putScannedCode(QStringLiteral("1234"));
                                       QTest::keyClick(&d, Qt::Key_Return);
                                   });
    EXPECT_EQ(seen, QStringLiteral("TForm9"));
    EXPECT_EQ(scannerWhileOpen, 9);
    EXPECT_EQ(ctx().activeScreen, kSaleScreen);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(added, QStringList{QStringLiteral("1234")});
    EXPECT_EQ(stagedNumber(), QStringLiteral("1234"));
    Table staged(ctx().db, stagedPass);
    staged.first();
    // The expected last day is 60 months after a sale day of 16.12.2026.
    EXPECT_EQ(staged.field(passLastDay), QStringLiteral("16.12.2031")); // 60 months from today
}

// Return with a taken number leaves the dialog open. Escape then closes it with `openFor`
// returning false, no signal and no staged row, and the Sale screen is active again.
TEST_F(PassScreensTest, EscapeAndATakenNumberStageNothing) {
    QStringList added;
    QObject::connect(&dialog(), &IssuePassDialog::passAdded, [&](const QString& n) { added << n; });
    ctx().activeScreen = kSaleScreen;
    bool accepted = true;
    withModal([&] { accepted = dialog().openFor(unlimitedOffer()); },
              [&](QDialog& d) {
                  typeText(numberEdit(), QStringLiteral("12345"));
                  QTest::keyClick(&d, Qt::Key_Return); // the taken number does nothing
                  EXPECT_TRUE(d.isVisible());
                  QTest::keyClick(&d, Qt::Key_Escape);
              });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(ctx().activeScreen, kSaleScreen);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(stagedNumber(), QString());

    // Opened again, the dialog starts with an empty number.
    dialog().prepare(unlimitedOffer());
    EXPECT_EQ(numberEdit()->text(), QString());
}

// Triggering the "N26" action with client 12 current opens the list as a modal dialog titled with
// the client's label. The list holds passes 12345 and 900, including the used-up one, but not
// client 112's 2001. The filter is removed again when the window closes.
TEST_F(PassScreensTest, ClientPassesListsOnlyThatClientsPasses) {
    ASSERT_TRUE(ctx().clients.locate(QStringLiteral("№"), QStringLiteral("12")));
    auto* item = window().findChild<QAction*>(QStringLiteral("N26"));
    ASSERT_NE(item, nullptr);
    ClientPassesWindow& passesWindow = program->clientPassesWindow();
    QStringList numbers;
    QString title;
    const QString seen = withModal([&] { item->trigger(); },
                                   [&](QDialog& d) {
                                       title = d.windowTitle();
                                       QTableView* grid = passesWindow.grid();
                                       for (int r = 0; r < grid->model()->rowCount(); ++r)
                                           numbers << grid->model()->index(r, 0).data().toString();
                                       d.close();
                                   });
    EXPECT_EQ(seen, QStringLiteral("TForm22"));
    EXPECT_EQ(title, QStringLiteral("Абонементы клиента: 12. Иванова А. П."));
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("12345"), QStringLiteral("900")}));
    EXPECT_TRUE(passesWindow.passes().filter().isEmpty()); // closing removed the filter
}

TEST_F(PassScreensTest, ClientPassesGridIsReadOnlyAndSharesItsWidth) {
    ASSERT_TRUE(ctx().clients.locate(QStringLiteral("№"), QStringLiteral("12")));
    ClientPassesWindow& w = program->clientPassesWindow();
    // Shown without `withModal`, so the test can resize and inspect the window before closing it
    // itself.
    w.prepare();
    w.show();
    EXPECT_EQ(w.minimumSize(), QSize(800, 500));
    QTableView* grid = w.grid();
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("№ Абонемента"), QStringLiteral("Название абонемента"),
                                   QStringLiteral("Кол-во минут"), QStringLiteral("Остаток"),
                                   QStringLiteral("Солярий"), QStringLiteral("Дата выдачи"),
                                   QStringLiteral("Действует до")}));
    // Row 0 is pass 12345, and column 3 is "Остаток", which holds its 30 remaining minutes.
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("30"));
    // A text the width rule cuts can be read in full on hovering.
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("Сто минут"));

    w.resize(1200, 700);
    // Processing events lets the resize reach the grid before the viewport width is read. The
    // assert then makes sure the window really grew.
    QCoreApplication::processEvents();
    const int width = grid->viewport()->width();
    ASSERT_GT(width, 1000);
    // The widths follow the same shares as `ClientPasses::columnWidths`, taken of the viewport
    // width. Columns 2, 3, 4 and 6 share what the other three leave.
    EXPECT_EQ(grid->columnWidth(0), width / 6);
    EXPECT_EQ(grid->columnWidth(1), width / 5);
    EXPECT_EQ(grid->columnWidth(5), 2 * width / 11);
    EXPECT_EQ(grid->columnWidth(2), (width - width / 6 - width / 5 - 2 * width / 11) / 4);
    w.close();
}

} // namespace
