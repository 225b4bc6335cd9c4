/*
 * Tests the client tab of the program's main window through ScreenFixture. prepare adds five
 * clients and three passes with different end dates, then refreshes the tab. The tests type into
 * the quick-search field, click grid headers and rows, and trigger actions and buttons found by
 * object name. Modal dialogs are driven inside withModal callbacks, and results are checked
 * through the grid model and through a separate Table reread of the stored fields. prompt records
 * error and question texts and supplies the yes/no answer. The tab and the choose-client dialog
 * share ctx().clients, so a search made in one shows in the other.
 */
#include "clients/ui/ClientTab.h"
#include "app/Program.h"
#include "clients/ClientRegistry.h"
#include "clients/ui/CardNumberDialog.h"
#include "clients/ui/ChooseClientDialog.h"
#include "clients/ui/ClientDialog.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/Table.h"
#include "core/ui/MainWindow.h"
#include "core/ui/TableCursorModel.h"

#include "GuiSteps.h"
#include "support/FakePrompt.h"
#include "support/Printers.h"
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace helvant;

namespace {

// The client number; stored() uses it to locate clients.
const QString kNo = QStringLiteral("№");

// The five clients added here get numbers 2 to 6 after client 1.
class ClientTabTest : public ScreenFixture {
protected:
    // Client 2's pass ended before the clock's day, client 3's ends on it, and client 4's end text
    // is not a valid date. The final refresh makes the grid show rows written behind its back.
    void prepare() override {
        addClient("Иванова", "Мария", "Сергеевна", "05.03.1990", "120"); // 2
        addClient("Петров", "Иван", "Олегович", "", "121");              // 3
        addClient("Сидорова", "Ивета", "Павловна", "", "122");           // 4
        addClient("Кузнецова", "Анна", "Ивановна", "", "");              // 5
        addClient("Абрамова", "Ольга", "", "1990-03-05", "");            // 6: a birth date of older data
        addPass("120", "15.12.2026");                                    // yesterday
        addPass("121", "16.12.2026");                                    // today
        addPass("122", "31.02.2026");                                    // not a date
        tab().refresh();
    }

    // addClient leaves the pass empty, so it is written straight into the record the cursor was
    // left on.
    void addClient(const char* surname, const char* firstName, const char* patronymic, const char* birth,
                   const char* pass) {
        Table& clients = ctx().clients;
        ClientCard card;
        card.surname = QString::fromUtf8(surname);
        card.firstName = QString::fromUtf8(firstName);
        card.patronymic = QString::fromUtf8(patronymic);
        card.birthDate = QString::fromUtf8(birth);
        ClientRegistry::addClient(clients, card, clock);
        clients.edit();
        clients.setField(QStringLiteral("№_абон"), QString::fromUtf8(pass));
        clients.post();
    }
    // Uses its own Table on `Абонементы`, so the shared client cursor is not moved. The end date
    // is stored as given, unchecked.
    void addPass(const char* number, const char* validUntil) {
        Table passes(ctx().db, QStringLiteral("Абонементы"));
        passes.insert();
        passes.setField(QStringLiteral("№Абонемента"), QString::fromUtf8(number));
        passes.setField(QStringLiteral("ДействуетДо"), QString::fromUtf8(validUntil));
        passes.post();
    }

    ClientTab& tab() { return program->clientTab(); }
    TableCursorModel& model() { return *window().clientModel(); }
    QTableView& grid() { return *window().clientGrid(); }
    QLineEdit& search() { return *window().searchField(); }
    // Searches all of the main window's children by object name, and reports a missing one as a
    // failure that names it.
    template <typename T> T* control(const char* name) {
        T* c = window().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The action inside the search field; its icon changes while text is typed, and triggering it
    // clears the search.
    QAction* searchButton() { return search().findChild<QAction*>(QStringLiteral("SearchButton")); }

    // Returns the display text, as the grid shows it.
    QString cell(int row, int column) { return model().data(model().index(row, column)).toString(); }
    QStringList column(int c) {
        QStringList out;
        for (int r = 0; r < model().rowCount(); ++r)
            out << cell(r, c);
        return out;
    }
    // Clicks the grid row of a client, as the administrator would pick it.
    void pick(int number) {
        // Finds the row whose number column holds the client. Setting the current index moves the
        // shared cursor, which is what current() reads.
        const int row = static_cast<int>(column(0).indexOf(QString::number(number)));
        ASSERT_GE(row, 0) << number;
        grid().setCurrentIndex(model().index(row, 1));
    }
    // Reads the shared cursor, so it reflects whatever the grid or a dialog last selected.
    int current() { return static_cast<int>(ClientRegistry::currentNumber(ctx().clients)); }
    // A fresh Table keeps the tab's cursor where it is. "<deleted>" stands in for a client that
    // can no longer be located.
    QString stored(int number, const char* field) {
        Table t(ctx().db, QStringLiteral("Клиенты"));
        if (!t.locate(kNo, QString::number(number)))
            return QStringLiteral("<deleted>");
        return t.field(QString::fromUtf8(field));
    }
};

// The same lookup as control, but only within one dialog.
template <typename T> T* in(QDialog& d, const char* name) {
    T* c = d.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace

// With clients present, every client action and button starts enabled.
TEST_F(ClientTabTest, ClientOperationsPassesAndTheSaleAreOn) {
    for (const char* name : {"N1", "N12", "N24", "N27", "N28", "N3", "N26"})
        EXPECT_TRUE(control<QAction>(name)->isEnabled()) << name;
    for (const char* name : {"Button3", "Button4", "Button7"})
        EXPECT_TRUE(control<QPushButton>(name)->isEnabled()) << name;
}

// "Ив" matches surname 2, first names 3 and 4, and patronymic 5, but not client 6. Backspace
// leaves "И", and typing "ванов" then searches "Иванов", which leaves 2 and 5. "12" starts with a
// digit: there is no client 12, so passes 120, 121 and 122 give 2, 3 and 4.
TEST_F(ClientTabTest, TypingSearchesAndThePictureButtonClears) {
    EXPECT_EQ(search().text(), QString());
    EXPECT_EQ(search().placeholderText(), QStringLiteral("Быстрый поиск"));
    EXPECT_EQ(model().rowCount(), 6);
    ASSERT_NE(searchButton(), nullptr);
    const qint64 magnifier = searchButton()->icon().cacheKey();

    typeText(&search(), QStringLiteral("Ив"));
    EXPECT_EQ(column(0), (QStringList{"2", "3", "4", "5"}));
    EXPECT_NE(searchButton()->icon().cacheKey(), magnifier);

    QTest::keyClick(&search(), Qt::Key_Backspace);
    typeText(&search(), QStringLiteral("ванов"));
    EXPECT_EQ(column(0), (QStringList{"2", "5"})); // Иванова, and Кузнецова Анна Ивановна

    search().clear();
    typeText(&search(), QStringLiteral("12"));
    EXPECT_EQ(column(0), (QStringList{"2", "3", "4"})); // passes 120, 121, 122

    searchButton()->trigger();
    EXPECT_EQ(search().text(), QString());
    EXPECT_EQ(model().rowCount(), 6);
    EXPECT_EQ(searchButton()->icon().cacheKey(), magnifier);
}

// A long search result shows its first screens at once, without counting every client first,
// and grows to the whole result while the program is idle. The whole list is counted at once, and
// so is a narrow result, wherever its clients lie in the table.
TEST_F(ClientTabTest, ALongSearchResultShowsAtOnceAndGrowsToEveryClient) {
    // Inserted with SQL inside one transaction, bypassing the registry.
    constexpr int kAdded = 2500;
    {
        Transaction tx(ctx().db);
        for (int i = 0; i < kAdded; ++i)
            ctx().db.exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES (?)"),
                          {QStringLiteral("Шестаков %1").arg(i)});
        ctx().db.exec(QStringLiteral("INSERT INTO \"Клиенты\" (\"Фамилия\") VALUES (?)"),
                      {QStringLiteral("Щукин")});
        tx.commit();
    }
    // Six prepared clients plus the added rows give numbers 7 to 2506 for the first surname and
    // 2507 for the last insert.
    constexpr int kAll = kAdded + 7;
    tab().refresh();
    // The unfiltered list counts every row at once.
    EXPECT_EQ(model().rowCount(), kAll);

    // A single match at the far end of the table must still show immediately.
    typeText(&search(), QStringLiteral("Щук"));
    EXPECT_EQ(model().rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QString::number(kAll));

    search().clear();
    typeText(&search(), QStringLiteral("Шест"));
    // Only part of the 2500 matches is loaded at first, but more than a screen's worth.
    EXPECT_GT(model().rowCount(), 25);
    EXPECT_LT(model().rowCount(), kAdded);
    EXPECT_EQ(cell(0, 0), QStringLiteral("7"));
    // Waits for idle-time loading to finish, up to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(model().rowCount(), kAdded, 30000);
    EXPECT_EQ(cell(kAdded - 1, 0), QString::number(kAll - 1));
    // Ctrl+End must reach the last match, 2506, and move the shared cursor there.
    QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(current(), kAll - 1);
}

// Focus-in must reapply the typed text to the shared list, after another screen cleared its
// filter.
TEST_F(ClientTabTest, TheFieldSearchesAgainWhenItGetsTheFocus) {
    typeText(&search(), QStringLiteral("Петр"));
    ASSERT_EQ(model().rowCount(), 1);
    // Another screen works on the shared list meanwhile.
    ctx().clients.clearFilter();
    tab().refresh();
    ASSERT_EQ(model().rowCount(), 6);

    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&search(), &focus);
    EXPECT_EQ(column(0), QStringList{"3"});
}

TEST_F(ClientTabTest, ClickingATitleSortsAndTheOrderOutlivesTheSearch) {
    // The window is shown so the header has a real geometry to click on.
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    pick(3);
    QHeaderView* header = grid().horizontalHeader();
    // Clicks inside the surname column's title, five pixels past its left edge.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));

    // Client 1's surname sorts between 2's and 5's.
    const QStringList bySurname{"Абрамова", "Иванова", "Клиент", "Кузнецова", "Петров", "Сидорова"};
    EXPECT_EQ(column(1), bySurname);
    EXPECT_EQ(current(), 3); // the picked client stays picked
    // Client 3 is the fifth surname, row 4, so the selection follows the client rather than
    // staying on the old row.
    EXPECT_EQ(grid().currentIndex().row(), 4);

    // Matches by surname, first name or patronymic, still listed in surname order.
    typeText(&search(), QStringLiteral("ив"));
    EXPECT_EQ(column(1), (QStringList{"Иванова", "Кузнецова", "Петров", "Сидорова"}));
    searchButton()->trigger();
    EXPECT_EQ(column(1), bySurname);
}

// The yellow brush is checked on every cell of every row, in number order. Only the pass column of
// client 2 may be yellow.
TEST_F(ClientTabTest, PassColumnIsYellowOnlyForAPassThatRanOut) {
    const QStringList numbers = column(0);
    for (int row = 0; row < model().rowCount(); ++row)
        for (int c = 0; c < model().columnCount(); ++c) {
            const QVariant bg = model().data(model().index(row, c), Qt::BackgroundRole);
            const bool yellow = bg.canConvert<QBrush>() && bg.value<QBrush>().color() == QColor(Qt::yellow);
            // Client 2's pass ended yesterday; 3's ends today; 4's date is not a date.
            EXPECT_EQ(yellow, numbers[row] == QStringLiteral("2") && c == 6) << row << "," << c;
        }
    EXPECT_EQ(model().headerData(6, Qt::Horizontal).toString(), QStringLiteral("№ абонемента"));

    // The next day client 3's pass has run out too.
    clock.set(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    // After the clock moves forward a day, client 3's pass has also ended, and the refresh
    // recolours its row 2.
    tab().refresh();
    EXPECT_TRUE(model().data(model().index(2, 6), Qt::BackgroundRole).canConvert<QBrush>());

    // The choose-client dialog's grid of the same list marks the same clients.
    ChooseClientDialog& chooser = program->chooseClientDialog();
    // The chooser's grid is loaded directly, without opening it, and compared against the row
    // order taken before.
    chooser.refreshGrid();
    const TableCursorModel& chosen = *chooser.model();
    for (int row = 0; row < chosen.rowCount(); ++row)
        EXPECT_EQ(chosen.data(chosen.index(row, 6), Qt::BackgroundRole).canConvert<QBrush>(),
                  numbers[row] == QStringLiteral("2") || numbers[row] == QStringLiteral("3"))
            << row;
}

// Button7 and action N3 both delete. A pass holder gets an error and no question. A "no" answer
// keeps client 5, and a "yes" removes it from the table and the grid.
TEST_F(ClientTabTest, DeleteIsRefusedForAPassHolderAndAskedOtherwise) {
    pick(2);
    QTest::mouseClick(control<QPushButton>("Button7"), Qt::LeftButton);
    EXPECT_EQ(prompt.errors,
              QStringList{QStringLiteral("Удалить клиента нельзя, т.к. у него есть незакрытый абонемент")});
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_EQ(stored(2, "Фамилия"), QStringLiteral("Иванова"));

    prompt.errors.clear();
    pick(5);
    prompt.answer = false;
    control<QAction>("N3")->trigger();
    EXPECT_EQ(prompt.questions, QStringList{QStringLiteral("Удалить выбранного клиента?")});
    EXPECT_EQ(stored(5, "Фамилия"), QStringLiteral("Кузнецова"));

    prompt.answer = true;
    QTest::mouseClick(control<QPushButton>("Button7"), Qt::LeftButton);
    EXPECT_EQ(stored(5, "Фамилия"), QStringLiteral("<deleted>"));
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3", "4", "6"}));
    EXPECT_TRUE(prompt.errors.isEmpty());
}

// For client 1, the edit button and action N28 open no dialog, and both delete triggers stay
// silent, without a question or an error.
TEST_F(ClientTabTest, ClientOneIsUntouchable) {
    pick(1);
    EXPECT_EQ(withModal([&] { QTest::mouseClick(control<QPushButton>("Button4"), Qt::LeftButton); }),
              QString());
    EXPECT_EQ(withModal([&] { control<QAction>("N28")->trigger(); }), QString());
    QTest::mouseClick(control<QPushButton>("Button7"), Qt::LeftButton);
    control<QAction>("N3")->trigger();
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_TRUE(prompt.errors.isEmpty());
    EXPECT_EQ(stored(1, "Фамилия"), QStringLiteral("Клиент"));
}

TEST_F(ClientTabTest, AddingThroughTheClientDialog) {
    // Fixes the time that the saved record must carry.
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(11, 20, 5)));
    int screenWhileOpen = 0;
    const QString opened =
        withModal([&] { QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton); },
                  [&](QDialog& d) {
                      // Read while the dialog is open, to show that it switched the active screen.
                      screenWhileOpen = ctx().activeScreen;
                      EXPECT_EQ(d.windowTitle(), QStringLiteral("Добавление клиента"));
                      auto* action = in<QPushButton>(d, "ActionButton");
                      EXPECT_EQ(action->text(), QStringLiteral("Добавить"));
                      EXPECT_FALSE(in<QCheckBox>(d, "BirthDateTick")->isChecked());
                      typeText(in<QLineEdit>(d, "SurnameEdit"), QStringLiteral("Новикова"));
                      typeText(in<QLineEdit>(d, "FirstNameEdit"), QStringLiteral("Юлия"));
                      typeText(in<QLineEdit>(d, "EmailEdit"), QStringLiteral("j@x.kz"));
                      in<QCheckBox>(d, "BirthDateTick")->setChecked(true);
                      in<QDateEdit>(d, "BirthDatePicker")->setDate(QDate(1995, 7, 4));
                      // Puts a code into the dialog the way a scan would; it must end up in
                      // `№_Карты`.
                      program->clientDialog().putScannedCode(QStringLiteral("5000777"));
                      QTest::mouseClick(action, Qt::LeftButton);
                  });
    EXPECT_EQ(opened, QStringLiteral("TForm4"));
    // The dialog marks screen 4 while open and restores screen 1 after closing.
    EXPECT_EQ(screenWhileOpen, 4);
    EXPECT_EQ(ctx().activeScreen, 1);

    EXPECT_EQ(model().rowCount(), 7);
    // The new client, 7, is shown and current. The picker's date is stored as day.month.year with
    // two-digit parts.
    EXPECT_EQ(current(), 7);
    EXPECT_EQ(stored(7, "Фамилия"), QStringLiteral("Новикова"));
    EXPECT_EQ(stored(7, "Отчество"), QString());
    EXPECT_EQ(stored(7, "email"), QStringLiteral("j@x.kz"));
    EXPECT_EQ(stored(7, "Др"), QStringLiteral("04.07.1995"));
    EXPECT_EQ(stored(7, "№_Карты"), QStringLiteral("5000777"));
    EXPECT_EQ(stored(7, "Потрачено"), QStringLiteral("0"));
    EXPECT_EQ(stored(7, "Добавлен"), QStringLiteral("16.12.2026 11:20:05"));

    // "Отмена" stores nothing, and the next add starts from empty fields.
    withModal([&] { control<QAction>("N27")->trigger(); },
              [&](QDialog& d) {
                  EXPECT_EQ(in<QLineEdit>(d, "SurnameEdit")->text(), QString());
                  EXPECT_EQ(in<QLineEdit>(d, "CardNumberEdit")->text(), QString());
                  typeText(in<QLineEdit>(d, "SurnameEdit"), QStringLiteral("Лишняя"));
                  QTest::mouseClick(in<QPushButton>(d, "CancelButton"), Qt::LeftButton);
              });
    EXPECT_EQ(model().rowCount(), 7);
}

// Without a name, the action button stays disabled and carries noNameMessage as its tooltip.
// Return does nothing, even twice, and blanks still count as no name. Typing a patronymic enables
// the button, and Return then adds client 7.
TEST_F(ClientTabTest, TheClientDialogStoresNoClientWithoutAName) {
    // Adding: Enter on the empty card stores nothing; the button opens once a name is typed.
    withModal([&] { QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton); },
              [&](QDialog& d) {
                  auto* action = in<QPushButton>(d, "ActionButton");
                  auto* surname = in<QLineEdit>(d, "SurnameEdit");
                  EXPECT_FALSE(action->isEnabled());
                  EXPECT_EQ(action->toolTip(), ClientRegistry::noNameMessage);
                  typeText(in<QLineEdit>(d, "PhoneEdit"), QStringLiteral("8 701"));
                  QTest::keyClick(surname, Qt::Key_Return);
                  QTest::keyClick(surname, Qt::Key_Return);
                  EXPECT_TRUE(d.isVisible());
                  typeText(surname, QStringLiteral("  "));
                  EXPECT_FALSE(action->isEnabled()) << "blanks are no name";
                  typeText(in<QLineEdit>(d, "PatronymicEdit"), QStringLiteral("Олеговна"));
                  EXPECT_TRUE(action->isEnabled());
                  QTest::keyClick(surname, Qt::Key_Return);
                  EXPECT_FALSE(d.isVisible());
              });
    EXPECT_EQ(model().rowCount(), 7);
    EXPECT_EQ(stored(7, "Отчество"), QStringLiteral("Олеговна"));

    // Editing: the name can't be emptied either.
    pick(3);
    withModal([&] { QTest::mouseClick(control<QPushButton>("Button4"), Qt::LeftButton); },
              [&](QDialog& d) {
                  for (const char* field : {"SurnameEdit", "FirstNameEdit", "PatronymicEdit"})
                      in<QLineEdit>(d, field)->clear();
                  EXPECT_FALSE(in<QPushButton>(d, "ActionButton")->isEnabled());
                  QTest::keyClick(in<QLineEdit>(d, "PhoneEdit"), Qt::Key_Return);
                  EXPECT_TRUE(d.isVisible());
              });
    EXPECT_EQ(stored(3, "Фамилия"), QStringLiteral("Петров"));
    EXPECT_TRUE(prompt.errors.isEmpty());
}

// Each case changes only the phone. The minute goes up each time, so every `Добавлен` value proves
// that this save rewrote it.
TEST_F(ClientTabTest, EditingShowsTheCardAndRewritesTheTimeOfSaving) {
    struct Case {
        int client;
        bool ticked;
        QDate shown;
        const char* storedBirth; // `Др` after only the phone was changed
    };
    // For client 3, the picker shows the clock's day with the tick off and the empty birth date
    // stays empty. For client 6, the dialog cannot show the stored form, the tick is off, and the
    // stored text is still left as it was.
    const Case cases[] = {
        {2, true, QDate(1990, 3, 5), "05.03.1990"},
        {3, false, QDate(2026, 12, 16), ""},           // no birth date: today, tick cleared
        {6, false, QDate(2026, 12, 16), "1990-03-05"}, // kept as it was stored
    };
    int minute = 0;
    for (const auto& c : cases) {
        pick(c.client);
        clock.set(QDateTime(QDate(2026, 12, 16), QTime(12, ++minute)));
        const QString name = stored(c.client, "Фамилия");
        const QString opened =
            withModal([&] { QTest::mouseClick(control<QPushButton>("Button4"), Qt::LeftButton); },
                      [&](QDialog& d) {
                          EXPECT_EQ(d.windowTitle(), QStringLiteral("Изменить данные о клиенте"));
                          EXPECT_EQ(in<QPushButton>(d, "ActionButton")->text(), QStringLiteral("Изменить"));
                          EXPECT_EQ(in<QLineEdit>(d, "SurnameEdit")->text(), name);
                          EXPECT_EQ(in<QCheckBox>(d, "BirthDateTick")->isChecked(), c.ticked);
                          EXPECT_EQ(in<QDateEdit>(d, "BirthDatePicker")->date(), c.shown);
                          typeText(in<QLineEdit>(d, "PhoneEdit"), QStringLiteral("8 701"));
                          QTest::mouseClick(in<QPushButton>(d, "ActionButton"), Qt::LeftButton);
                      });
        EXPECT_EQ(opened, QStringLiteral("TForm4")) << c.client;
        EXPECT_EQ(stored(c.client, "Телефон"), QStringLiteral("8 701")) << c.client;
        EXPECT_EQ(stored(c.client, "Др"), QString::fromUtf8(c.storedBirth)) << c.client;
        // The minute is padded to two digits to match the stored time.
        EXPECT_EQ(stored(c.client, "Добавлен"),
                  QStringLiteral("16.12.2026 12:%1:00").arg(minute, 2, 10, QLatin1Char('0')))
            << c.client;
        EXPECT_EQ(stored(c.client, "Фамилия"), name) << c.client;
    }
    EXPECT_EQ(ctx().activeScreen, 1);
}

// Action N12 opens TForm13 with the client's label and the current discount. Apply is enabled only
// for accepted text, so "81" is refused like "80,5". The stored value shows in grid row 2, client
// 3, column 8. Reopening shows "80", and applying "0" clears it.
TEST_F(ClientTabTest, DiscountDialogAcceptsZeroToEighty) {
    pick(3);
    withModal([&] { control<QAction>("N12")->trigger(); },
              [&](QDialog& d) {
                  EXPECT_EQ(d.objectName(), QStringLiteral("TForm13"));
                  EXPECT_EQ(d.windowTitle(), QStringLiteral("Установить скидку для клиента "));
                  EXPECT_EQ(in<QLabel>(d, "ClientLabel")->text(), QStringLiteral("3. Петров И. О."));
                  auto* field = in<QLineEdit>(d, "DiscountEdit");
                  auto* apply = in<QPushButton>(d, "ApplyButton");
                  EXPECT_EQ(field->text(), QStringLiteral("0"));
                  EXPECT_TRUE(apply->isEnabled());
                  for (const char* refused : {"80,5", "-1", "abc", "81"}) {
                      field->setText(QString::fromUtf8(refused));
                      EXPECT_FALSE(apply->isEnabled()) << refused;
                  }
                  field->setText(QStringLiteral("80"));
                  EXPECT_TRUE(apply->isEnabled());
                  QTest::mouseClick(apply, Qt::LeftButton);
              });
    EXPECT_EQ(stored(3, "Скидка"), QStringLiteral("80"));
    EXPECT_EQ(cell(2, 8), QStringLiteral("80"));

    withModal([&] { control<QAction>("N12")->trigger(); },
              [&](QDialog& d) {
                  auto* field = in<QLineEdit>(d, "DiscountEdit");
                  EXPECT_EQ(field->text(), QStringLiteral("80"));
                  field->setText(QStringLiteral("0"));
                  QTest::mouseClick(in<QPushButton>(d, "ApplyButton"), Qt::LeftButton);
              });
    EXPECT_EQ(stored(3, "Скидка"), QString());
}

// The field takes at most twenty characters, so typed input beyond that is cut. The dialog marks
// screen 17 while open. Reopened for client 5, it still shows its last text until a scanned code
// replaces it, and client 4's number is unaffected.
TEST_F(ClientTabTest, CardNumberDialogTakesTwentyCharactersAndKeepsItsText) {
    pick(4);
    int screenWhileOpen = 0;
    const QString opened = withModal([&] { control<QAction>("N24")->trigger(); },
                                     [&](QDialog& d) {
                                         screenWhileOpen = ctx().activeScreen;
                                         EXPECT_EQ(d.windowTitle(), QStringLiteral("Присвоить № Карты"));
                                         auto* field = in<QLineEdit>(d, "CardNumberEdit");
                                         typeText(field, QStringLiteral("1234567890123456789012345"));
                                         EXPECT_EQ(field->text(), QStringLiteral("12345678901234567890"));
                                         QTest::mouseClick(in<QPushButton>(d, "ApplyButton"), Qt::LeftButton);
                                     });
    EXPECT_EQ(opened, QStringLiteral("TForm17"));
    EXPECT_EQ(screenWhileOpen, 17);
    EXPECT_EQ(ctx().activeScreen, 1);
    EXPECT_EQ(stored(4, "№_Карты"), QStringLiteral("12345678901234567890"));

    pick(5);
    withModal([&] { control<QAction>("N24")->trigger(); },
              [&](QDialog& d) {
                  EXPECT_EQ(in<QLineEdit>(d, "CardNumberEdit")->text(),
                            QStringLiteral("12345678901234567890"));
                  program->cardNumberDialog().putScannedCode(QStringLiteral("4600000000017"));
                  QTest::mouseClick(in<QPushButton>(d, "ApplyButton"), Qt::LeftButton);
              });
    EXPECT_EQ(stored(5, "№_Карты"), QStringLiteral("4600000000017"));
    EXPECT_EQ(stored(4, "№_Карты"), QStringLiteral("12345678901234567890"));
}

// Double-clicking a row opens the program's sale screen for that row's client. For client 2 it
// also reports the ended pass. setOpenSale then replaces the opener, so the double click on row 3
// only records client 4, with no error even though 4's pass date is not a date.
TEST_F(ClientTabTest, DoubleClickOpensTheSaleForThatClient) {
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    const auto doubleClickRow = [&](int row) {
        const QRect r = grid().visualRect(model().index(row, 1));
        doubleClick(grid().viewport(), r.center());
    };
    // The program's Sale screen opens for client 2, whose pass ran out yesterday.
    EXPECT_EQ(withModal([&] { doubleClickRow(1); }), QStringLiteral("TForm15"));
    EXPECT_EQ(prompt.errors, QStringList{QStringLiteral("У абонемента закончился период действия")});
    prompt.errors.clear();

    std::vector<int> soldTo;
    tab().setOpenSale([&] { soldTo.push_back(current()); });
    doubleClickRow(3);
    EXPECT_EQ(soldTo, std::vector<int>{4});
    EXPECT_TRUE(prompt.errors.isEmpty());
}

// The closed chooser's grid is empty. While open, it mirrors the tab's rows and columns, and its
// search filters the shared list. A client added from inside it appears in both grids, since it
// also matches "Петр". Double-clicking row 0 returns client 3 with its label and leaves it
// current. The grid empties again after closing, and closing without a double click returns
// nothing.
TEST_F(ClientTabTest, ChooseClientSearchesTheSharedListAndHandsBackTheDoubleClickedClient) {
    ChooseClientDialog& chooser = program->chooseClientDialog();
    // Closed, the dialog's grid lists nothing (nor counts the clients, nor keeps a row for each).
    EXPECT_EQ(chooser.model()->rowCount(), 0);
    std::optional<ChooseClientDialog::Chosen> chosen;
    const QString caption = QStringLiteral("Запись клиента в солярий №2, 16.12.2026 10:20");
    withModal([&] { chosen = chooser.choose(caption); },
              [&](QDialog& d) {
                  EXPECT_EQ(d.objectName(), QStringLiteral("TForm19"));
                  EXPECT_EQ(chooser.model()->rowCount(), model().rowCount());
                  EXPECT_EQ(d.windowTitle(), caption);
                  EXPECT_EQ(chooser.model()->columnCount(), model().columnCount());
                  typeText(chooser.searchField(), QStringLiteral("Петр"));
                  EXPECT_EQ(chooser.model()->rowCount(), 1);
                  EXPECT_EQ(model().rowCount(), 1); // the client tab shows the same list

                  const QString added =
                      withModal([&] { QTest::mouseClick(in<QPushButton>(d, "Button1"), Qt::LeftButton); },
                                [&](QDialog& add) {
                                    EXPECT_EQ(add.windowTitle(), QStringLiteral("Добавление клиента"));
                                    typeText(in<QLineEdit>(add, "SurnameEdit"), QStringLiteral("Петрушкина"));
                                    QTest::mouseClick(in<QPushButton>(add, "ActionButton"), Qt::LeftButton);
                                });
                  EXPECT_EQ(added, QStringLiteral("TForm4"));
                  ASSERT_EQ(chooser.model()->rowCount(), 2);
                  EXPECT_EQ(model().rowCount(), 2);

                  QTableView* view = chooser.grid();
                  const QRect r = view->visualRect(chooser.model()->index(0, 1));
                  doubleClick(view->viewport(), r.center());
              });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->number, 3);
    EXPECT_EQ(chosen->label, QStringLiteral("3. Петров И. О."));
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(chooser.model()->rowCount(), 0);

    // Closed without a double click: nobody is chosen.
    withModal([&] { chosen = chooser.choose(caption); });
    EXPECT_FALSE(chosen.has_value());
}
