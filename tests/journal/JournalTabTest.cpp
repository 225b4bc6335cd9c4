/*
 * Drives the journal tab through the main window the way a user would, with double clicks,
 * context-menu items, keys, day buttons and the generation dialog. SetUp sets params.colsol to 16,
 * on which the cases that use column 16 rely. It then shows the window, runs initialise and steps
 * generation to the end, so every test starts with today plus 21 days of journal. Sales are not
 * opened: a callback records the client cursor's number and the bed. The prompt fixture collects
 * errors and questions and supplies yes or no answers.
 */
#include "journal/ui/JournalTab.h"
#include "beds/ui/BedColumn.h"
#include "beds/ui/BedPanel.h"
#include "clients/ClientRegistry.h"
#include "clients/ui/ChooseClientDialog.h"
#include "clients/ui/ClientTab.h"
#include "core/Schema.h"
#include "core/Table.h"
#include "core/ui/TableCursorModel.h"
#include "journal/Bookings.h"
#include "journal/JournalGeneration.h"
#include "journal/NextBooking.h"
#include "journal/ui/JournalUpdateDialog.h"

#include "clients/GuiSteps.h"
#include "support/Printers.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace helvant;

namespace {

class JournalTabTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // Only the first params row is edited.
        Table params(ctx().db, QStringLiteral("params"));
        params.first();
        params.edit();
        params.setField(QStringLiteral("colsol"), QStringLiteral("16"));
        params.post();
        window().resize(1400, 800);
        window().show();
        window().pages()->setCurrentIndex(1);
        // The first start has only today's slots: the check adds the coming three weeks.
        window().initialise();
        // Generation is stepped here by hand rather than by its timer, so SetUp ends with the
        // journal complete.
        while (tab().generating())
            tab().generationTick();
        // Any error from the startup check fails SetUp at once, instead of confusing a later test.
        ASSERT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(QLatin1Char('\n')).toStdString();
        // Runs in place of opening a sale. It reads the client cursor at that moment, so tests see
        // which client the sale would have gone to.
        tab().setOpenSale([this](int bed) {
            soldTo << ClientRegistry::currentNumber(ctx().clients);
            soldOnBed << bed;
        });
    }

    JournalTab& tab() { return program->journalTab(); }
    QTableView& grid() { return *window().journalGrid(); }
    // Matches the time text in column 0 of the model. It returns -1 when the shown day has no such
    // slot.
    int rowOf(const QString& time) {
        for (int r = 0; r < window().journalModel()->rowCount(); ++r)
            if (window().journalModel()->index(r, 0).data().toString() == time)
                return r;
        return -1;
    }
    QString cell(const QString& time, int bed) {
        return window().journalModel()->index(rowOf(time), bed).data().toString();
    }
    // Scrolls the cell into view first; a click point taken from a cell outside the viewport would
    // miss it.
    QPoint cellPoint(const QString& time, int column) {
        const QModelIndex index = window().journalModel()->index(rowOf(time), column);
        grid().scrollTo(index);
        return grid().visualRect(index).center();
    }
    // Writes a booking as if some earlier run had made it.
    void bookDirect(const QString& time, int bed, const QString& text) {
        tab().clickCell(rowOf(time), bed);
        Bookings::book(ctx().journal, bed, text);
        window().journalModel()->reload();
    }
    // Returns the registry's current number after the add, which the tests use as the new client's
    // number.
    std::int64_t addClient(const char* surname, const char* name, const char* patronymic) {
        ClientCard card;
        card.surname = QString::fromUtf8(surname);
        card.firstName = QString::fromUtf8(name);
        card.patronymic = QString::fromUtf8(patronymic);
        ClientRegistry::addClient(ctx().clients, card, clock);
        return ClientRegistry::currentNumber(ctx().clients);
    }
    // Finds a journal-menu action by object name and returns nullptr when none matches.
    QAction* item(const char* name) {
        for (QAction* a : window().journalMenu()->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }

    QList<std::int64_t> soldTo;
    QList<int> soldOnBed;
};

TEST_F(JournalTabTest, BookOnBedTwoAtTwoSeeItOnThePanelAndSellToTheBookedClient) {
    const std::int64_t ivanova = addClient("Иванова", "Анна", "Петровна");
    program->clientTab().refresh();
    QString caption;
    const QString seen =
        withModal([&] { doubleClick(grid().viewport(), cellPoint(QStringLiteral("14:00"), 2)); },
                  [&](QDialog& dialog) {
                      caption = dialog.windowTitle();
                      auto& choose = program->chooseClientDialog();
                      for (int r = 0; r < choose.model()->rowCount(); ++r)
                          if (choose.model()->index(r, 0).data().toLongLong() == ivanova)
                              choose.chooseRow(r);
                  });
    EXPECT_EQ(seen, QStringLiteral("TForm19"));
    // The caption names the bed, the shown date and the slot time.
    EXPECT_EQ(caption, QStringLiteral("Запись клиента в солярий №2, 16.12.2026 14:00"));
    // A booking is stored as the client number, a full stop and the surname with initials.
    EXPECT_EQ(cell(QStringLiteral("14:00"), 2), QStringLiteral("2. Иванова А. П."));
    BedPanel* panel = program->bedColumn().panel(2);
    EXPECT_EQ(panel->nextBooking(), QStringLiteral("14:00 2. Иванова А. П."));
    // Bed 1 has no booking today, so its panel shows the no-booking text.
    EXPECT_EQ(program->bedColumn().panel(1)->nextBooking(), NextBooking::noBookingText);

    // The sale goes to the booked client, wherever the client list stood.
    ctx().clients.moveTo(1);
    // First way: double-clicking the booked cell.
    doubleClick(grid().viewport(), cellPoint(QStringLiteral("14:00"), 2));
    ctx().clients.moveTo(1);
    // Second way: double-clicking the bed panel's next-booking label.
    QTest::mouseDClick(panel->findChild<QLabel*>(QStringLiteral("NextBookingLabel")), Qt::LeftButton);
    ctx().clients.moveTo(1);
    // Third way: menu item N2 after preparing the menu on the cell; fourth: Return on the grid.
    tab().prepareMenu(cellPoint(QStringLiteral("14:00"), 2));
    item("N2")->trigger();
    ctx().clients.moveTo(1);
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Return);
    EXPECT_EQ(soldTo, (QList<std::int64_t>{ivanova, ivanova, ivanova, ivanova}));
    EXPECT_EQ(soldOnBed, (QList<int>{2, 2, 2, 2})) << "each way, the sale is for the booked bed";
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(JournalTabTest, EnterOnTheSelectedClientBooksHimAndOpensNoClientDialog) {
    addClient("Петрова", "Ольга", "Ивановна");
    const std::int64_t ivanova = addClient("Иванова", "Анна", "Петровна");
    program->clientTab().refresh();
    const int clientsBefore = ctx().clients.recordCount();
    QString opened = QStringLiteral("<not run>");
    const QString seen =
        withModal([&] { doubleClick(grid().viewport(), cellPoint(QStringLiteral("15:00"), 3)); },
                  [&](QDialog&) {
                      auto& choose = program->chooseClientDialog();
                      int row = -1;
                      for (int r = 0; r < choose.model()->rowCount(); ++r)
                          if (choose.model()->index(r, 0).data().toLongLong() == ivanova)
                              row = r;
                      // Stops the handler here if the client never appears in the dialog.
                      ASSERT_GE(row, 0);
                      QTableView* view = choose.grid();
                      QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                        view->visualRect(choose.model()->index(row, 1)).center());
                      // Whatever Enter opens is closed again at once and named here.
                      opened = withModal([&] { QTest::keyClick(view, Qt::Key_Return); });
                  });
    EXPECT_EQ(seen, QStringLiteral("TForm19"));
    EXPECT_EQ(opened, QString()) << "Enter opened a dialog instead of choosing";
    EXPECT_EQ(cell(QStringLiteral("15:00"), 3), QStringLiteral("%1. Иванова А. П.").arg(ivanova));
    // The filter is cleared so the count covers the whole client list. An unchanged count shows
    // Enter added no client.
    ctx().clients.clearFilter();
    EXPECT_EQ(ctx().clients.recordCount(), clientsBefore);
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(JournalTabTest, RightClickChoosesTheBedAndTheMenuItems) {
    // Bed 1 is booked too, because a right click on the time column acts on bed 1.
    bookDirect(QStringLiteral("09:00"), 5, QStringLiteral("1. Клиент . ."));
    bookDirect(QStringLiteral("09:00"), 1, QStringLiteral("1. Клиент . ."));
    const struct {
        const char* time;
        int column;
        const char* bed;
        bool booked;
    } cases[] = {
        {"09:00", 0, "1", true},  // the time column acts on bed 1
        {"09:00", 5, "5", true},  // "Солярий №5"
        {"09:20", 5, "5", false}, // a free cell offers only the booking
        {"09:00", 16, "16", false},
    };
    for (const auto& c : cases) {
        const QString time = QString::fromLatin1(c.time);
        // prepareMenu picks the bed from the clicked column. A booked cell shows N2 and N4, and a
        // free cell only N6.
        tab().prepareMenu(cellPoint(time, c.column));
        EXPECT_EQ(tab().selectedBed(), QString::fromLatin1(c.bed)) << c.time << " " << c.column;
        EXPECT_EQ(tab().selectedCellText().isEmpty(), !c.booked) << c.time << " " << c.column;
        EXPECT_EQ(item("N2")->isVisible(), c.booked);
        EXPECT_EQ(item("N4")->isVisible(), c.booked);
        EXPECT_EQ(item("N6")->isVisible(), !c.booked);
    }
    // A click on the time column reads bed 1's cell of that slot.
    tab().clickCell(rowOf(QStringLiteral("09:00")), 0);
    EXPECT_EQ(tab().selectedBed(), QStringLiteral("1"));
    EXPECT_EQ(tab().selectedCellText(), QStringLiteral("1. Клиент . ."));
}

// The first attempt is answered no, so the booking must stay. The second is answered yes and
// clears it.
TEST_F(JournalTabTest, DeletingABookingAsksAndNoKeepsIt) {
    bookDirect(QStringLiteral("15:00"), 3, QStringLiteral("1. Клиент . ."));
    tab().prepareMenu(cellPoint(QStringLiteral("15:00"), 3));
    prompt.answer = false;
    item("N4")->trigger();
    EXPECT_EQ(prompt.questions, QStringList{QStringLiteral("Удалить данную запись?")});
    EXPECT_EQ(cell(QStringLiteral("15:00"), 3), QStringLiteral("1. Клиент . ."));
    prompt.answer = true;
    item("N4")->trigger();
    EXPECT_EQ(cell(QStringLiteral("15:00"), 3), QString());
    // It was bed 3's only booking, so its panel falls back to the no-booking text.
    EXPECT_EQ(program->bedColumn().panel(3)->nextBooking(), NextBooking::noBookingText);
}

TEST_F(JournalTabTest, DeletingIsReservedForTheSeniorAdministratorWhenTheRightSaysSo) {
    Table params(ctx().db, QStringLiteral("params"));
    params.first();
    params.edit();
    // With a password set and params N4 = "1", deleting needs the senior administrator.
    params.setField(QStringLiteral("pass"), QStringLiteral("secret"));
    params.setField(QStringLiteral("N4"), QStringLiteral("1"));
    params.post();
    // Rights are applied only by applyRights, so it runs again after seniorUnlocked changes.
    window().applyRights();
    EXPECT_FALSE(item("N4")->isEnabled());
    EXPECT_TRUE(item("N6")->isEnabled());
    ctx().seniorUnlocked = true;
    window().applyRights();
    EXPECT_TRUE(item("N4")->isEnabled());
}

TEST_F(JournalTabTest, ABookingOfAnUnknownClientOpensNoSale) {
    addClient("Петров", "Пётр", "Ильич");
    // No client has number 999, so the sale must be refused.
    bookDirect(QStringLiteral("11:00"), 4, QStringLiteral("999. Никто Н. Н."));
    ctx().clients.moveTo(1);
    doubleClick(grid().viewport(), cellPoint(QStringLiteral("11:00"), 4));
    EXPECT_TRUE(soldTo.isEmpty());
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_EQ(prompt.errors.first(), Bookings::unknownClientMessage(QStringLiteral("999. Никто Н. Н.")));
    // One error naming the booking is shown, and the client cursor stays where it was.
    EXPECT_EQ(ClientRegistry::currentNumber(ctx().clients), 1); // the list did not move
}

TEST_F(JournalTabTest, AClientHiddenByTheQuickSearchIsStillFound) {
    const std::int64_t petrov = addClient("Петров", "Пётр", "Ильич");
    bookDirect(QStringLiteral("11:00"), 4, QStringLiteral("%1. Петров П. И.").arg(petrov));
    // The quick search leaves one row, and it is not Petrov.
    typeText(window().searchField(), QStringLiteral("Клиент"));
    ASSERT_EQ(ctx().clients.recordCount(), 1);
    doubleClick(grid().viewport(), cellPoint(QStringLiteral("11:00"), 4));
    // The sale still finds Petrov, and the search field ends up empty.
    EXPECT_EQ(soldTo, QList<std::int64_t>{petrov});
    EXPECT_TRUE(window().searchField()->text().isEmpty());
}

TEST_F(JournalTabTest, PreviousDayOnTheFirstOfMarchShowsTheLeapDay) {
    Table journal(ctx().db, JournalTable::name);
    journal.insert();
    journal.setField(JournalTable::date, QStringLiteral("29.02.2024"));
    journal.setField(JournalTable::time, QStringLiteral("07:00"));
    journal.setField(Schema::journalBedField(1), QStringLiteral("1. Клиент . ."));
    journal.post();
    // 1 March 2024 has no rows, so the grid is empty.
    window().journalDate()->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(window().journalModel()->rowCount(), 0);
    // Button1 steps back one day, which crosses into the leap day and shows its single row.
    QTest::mouseClick(window().journalBar()->findChild<QPushButton*>(QStringLiteral("Button1")),
                      Qt::LeftButton);
    EXPECT_EQ(window().journalDate()->date(), QDate(2024, 2, 29));
    ASSERT_EQ(window().journalModel()->rowCount(), 1);
    EXPECT_EQ(cell(QStringLiteral("07:00"), 1), QStringLiteral("1. Клиент . ."));
    // Button5 returns to the clock's today, which has its 42 slots.
    QTest::mouseClick(window().journalBar()->findChild<QPushButton*>(QStringLiteral("Button5")),
                      Qt::LeftButton);
    EXPECT_EQ(window().journalDate()->date(), QDate(2026, 12, 16));
    EXPECT_EQ(window().journalModel()->rowCount(), 42);
}

TEST_F(JournalTabTest, GenerationRunsOnItsTimerWithProgressThenStartsTheRefresh) {
    // SetUp generated up to today + 21; take the last eight dates away and check again.
    Table journal(ctx().db, JournalTable::name);
    // Keeps today through today+13: 14 dates of 42 rows, as the next check asserts.
    for (int d = 14; d <= 21; ++d) {
        journal.setFilter(Filter::equal(JournalTable::date, ctx().clock.today().addDays(d).text()));
        journal.removeAll();
    }
    journal.clearFilter();
    EXPECT_EQ(journal.recordCount(), 14 * 42);
    // The NextBooking timer is stopped so that its restart after generation can be seen.
    window().timer(MainWindow::Timer::NextBooking)->stop();

    JournalUpdateDialog& dialog = program->journalUpdateDialog();
    // check finds the last date at today+13 and starts generating on the tab's timer, with the
    // dialog showing.
    window().initialise();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Внимание!"));
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text() ==
                QStringLiteral("Обновление журнала, ожидайте"));
    QStringList percents;
    // Each progress value is paired with the percent label's text at that moment, so "12%12" means
    // the label already read "12%".
    QObject::connect(dialog.progressBar(), &QProgressBar::valueChanged,
                     [&](int v) { percents << dialog.percentLabel()->text() + QString::number(v); });
    QTRY_VERIFY_WITH_TIMEOUT(!tab().generating(), 5000);
    EXPECT_EQ(percents,
              (QStringList{"12%12", "25%25", "37%37", "50%50", "62%62", "75%75", "87%87", "100%100"}));
    EXPECT_FALSE(dialog.isVisible());
    journal.refresh();
    // 22 dates × 42 slots once generation ends.
    EXPECT_EQ(journal.recordCount(), 22 * 42);
    EXPECT_TRUE(window().timer(MainWindow::Timer::NextBooking)->isActive());
    // The refresh first starts at quickStartMs, then switches to refreshIntervalMs within two
    // seconds.
    EXPECT_EQ(window().timer(MainWindow::Timer::NextBooking)->interval(), NextBooking::quickStartMs);
    QTRY_COMPARE_WITH_TIMEOUT(window().timer(MainWindow::Timer::NextBooking)->interval(),
                              NextBooking::refreshIntervalMs, 2000);

    // Far enough ahead now: a second check adds nothing and only restarts the refresh.
    window().initialise();
    EXPECT_FALSE(tab().generating());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(window().timer(MainWindow::Timer::NextBooking)->interval(), NextBooking::quickStartMs);
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(JournalTabTest, AnEmptyJournalStopsTheCheckWithItsTextAndTheProgramGoesOn) {
    Table journal(ctx().db, JournalTable::name);
    journal.removeAll();
    window().timer(MainWindow::Timer::NextBooking)->stop();
    // With no rows, initialise reports emptyJournalMessage once, does not generate and leaves the
    // timer stopped.
    window().initialise();
    EXPECT_EQ(prompt.errors, QStringList{JournalGeneration::emptyJournalMessage});
    EXPECT_FALSE(tab().generating());
    EXPECT_FALSE(window().timer(MainWindow::Timer::NextBooking)->isActive());
    journal.refresh();
    EXPECT_EQ(journal.recordCount(), 0);
    // The tab still works: another day is shown, an empty one books nothing.
    QTest::mouseClick(window().journalBar()->findChild<QPushButton*>(QStringLiteral("Button2")),
                      Qt::LeftButton);
    EXPECT_EQ(window().journalDate()->date(), QDate(2026, 12, 17));
    // The shown day has no slots; addBooking books nothing and adds no new error.
    tab().addBooking();
    EXPECT_EQ(prompt.errors.size(), 1);
}

} // namespace
