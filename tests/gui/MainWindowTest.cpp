/*
 * Drives the main window that ProgramFixture builds and checks its state after creation, after
 * initialisation runs, after rights are applied and after tab switches. Results are read from the
 * window's widgets, from ctx() fields, from the fixture's FakePrompt and from the database tables.
 * Most tests write a stored setting with setParam, then call initialise or applyRights before
 * checking the effect. The last test starts a Program on its own, on a database with one table
 * dropped.
 */
#include "core/ui/MainWindow.h"
#include "app/Program.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/Params.h"
#include "core/Table.h"
#include "core/Version.h"
#include "core/ui/AboutScreen.h"
#include "core/ui/CurrencyLabels.h"
#include "core/ui/TableCursorModel.h"

#include "support/FakePrompt.h"
#include "support/Printers.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace helvant;

namespace {

class MainWindowTest : public ProgramFixture {
protected:
    // Writes one field of ctx().params; the field name comes from a char literal and is read as
    // UTF-8.
    void setParam(const char* field, const QString& value) {
        ctx().params.write(QString::fromUtf8(field), value);
    }
    // Counts the bed panels for beds 1 to kBeds that are visible relative to the window, so a
    // panel counts even when the window is not shown on screen.
    int visiblePanels() {
        int n = 0;
        for (int bed = 1; bed <= MainWindow::kBeds; ++bed)
            n += window().bedPanelPlace(bed)->isVisibleTo(&window()) ? 1 : 0;
        return n;
    }
    // Counts the journal grid's columns 1 to kBeds that are not hidden; column 0 is outside the
    // count.
    int visibleJournalBeds() {
        int n = 0;
        for (int c = 1; c <= MainWindow::kBeds; ++c)
            n += window().journalGrid()->isColumnHidden(c) ? 0 : 1;
        return n;
    }
};

} // namespace

TEST_F(MainWindowTest, FrameAsCreated) {
    MainWindow& w = window();
    EXPECT_EQ(w.objectName(), QStringLiteral("TForm1"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Helvant " HELVANT_VERSION));
    EXPECT_EQ(w.minimumSize(), QSize(900, 550));

    QTabWidget* pages = w.pages();
    ASSERT_EQ(pages->count(), 6);
    const QStringList titles{QStringLiteral("Клиенты"),        QStringLiteral("Журнал"),
                             QStringLiteral("Журнал списком"), QStringLiteral("История действий"),
                             QStringLiteral("Уведомления"),    QStringLiteral("Настройка")};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pages->tabText(i), titles[i]);
        // Only tabs 0 and 1, the clients and the journal, are visible; the other four are hidden.
        EXPECT_EQ(pages->isTabVisible(i), i < 2) << i;
    }
    EXPECT_EQ(pages->currentIndex(), 0);

    EXPECT_EQ(w.statusText(MainWindow::Status::Board), QStringLiteral("Нет связи"));
    EXPECT_EQ(w.statusText(MainWindow::Status::Scanner), QStringLiteral("Cканер штрих-кода не подключен"));
    EXPECT_EQ(w.statusText(MainWindow::Status::Admin), QStringLiteral("Администратор:"));
    EXPECT_EQ(w.statusText(MainWindow::Status::Spare), QStringLiteral("   "));

    QStringList menu;
    for (QAction* a : w.menuBar()->actions())
        menu << a->text();
    // The salon's four items with the overview beside the reports, and the backups' menu that the
    // program adds before the last for a database file (a server's database is backed up on the server).
    QStringList expected{QStringLiteral("Настройки"), QStringLiteral("Магазин"), QStringLiteral("Отчёт"),
                         QStringLiteral("Обзор"), QStringLiteral("О программе")};
    // Backups go at index 4, between Обзор and О программе, so the menu has five or six items.
    if (!settings->databaseLocation().isServer())
        expected.insert(4, QStringLiteral("Резервные копии"));
    EXPECT_EQ(menu, expected);
    QStringList clientItems;
    for (QAction* a : w.clientMenu()->actions())
        clientItems << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(clientItems.join(QLatin1Char('|')),
              QStringLiteral("Продажа|-|Присвоить скидку|Присвоить № Карты|-|Абонементы клиента|-|"
                             "Добавить клиента|Изменить информацию о клиенте|Удалить клиента"));
    // The shop menu's screens are there: the warehouse and the goods return.
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("N13"))->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("N14"))->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("N15"))->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("N19"))->isEnabled());

    // Interval in milliseconds, and whether each timer was running at creation, for the four
    // timers indexed 0 to 3 in the order of the Timer enum; the second is the only one not
    // running.
    const std::array<int, 4> intervals{100, 180000, 100, 300};
    const std::array<bool, 4> running{true, false, true, true};
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        EXPECT_EQ(w.timer(static_cast<MainWindow::Timer>(i))->interval(), intervals[i]) << i;
        EXPECT_EQ(runningAtCreation[i], running[i]) << i;
    }
    // The journal shows today's slots, the client list the anonymous client.
    EXPECT_EQ(w.journalModel()->rowCount(), 42);
    // One client row, the anonymous client; column 6 carries the pass number header.
    EXPECT_EQ(w.clientModel()->rowCount(), 1);
    EXPECT_EQ(w.clientModel()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("№ абонемента"));
}

TEST_F(MainWindowTest, BedCountDecidesPanelsJournalColumnsAndBedColumnWidth) {
    struct Case {
        const char* colsol;
        int panels;
        int columnWidth;
    };
    // The bed column is 310 wide for 1 and 4 beds and 328 wide for 16 beds.
    const Case cases[] = {{"1", 1, 310}, {"4", 4, 310}, {"16", 16, 328}};
    // The window gets a fixed size of 982 by 625 and is shown, so every width below is taken from
    // the same laid-out window.
    window().resize(982, 625);
    window().show();
    for (const auto& c : cases) {
        setParam("colsol", QString::fromUtf8(c.colsol));
        // Each case reruns initialise on the same window with the new colsol, and the bed count,
        // panels and journal columns must all follow it.
        window().initialise();
        EXPECT_EQ(ctx().bedCount, c.panels);
        EXPECT_EQ(visiblePanels(), c.panels) << c.colsol;
        EXPECT_EQ(visibleJournalBeds(), c.panels) << c.colsol;
        EXPECT_EQ(window().bedColumn()->width(), c.columnWidth) << c.colsol;
    }
    // No case may show an error through the prompt.
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(MainWindowTest, NarrowJournalKeepsBedColumnsAt75) {
    setParam("colsol", QStringLiteral("9"));
    window().initialise();
    window().journalGrid()->resize(600, 300);
    // layoutRefresh runs after each resize, before any widths are read.
    window().layoutRefresh();
    // At 600 wide, the even share (600 - 80) / 9 = 57 is below 75, so every bed column stays at
    // 75.
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(window().journalGrid()->columnWidth(c), 75) << c;
    window().journalGrid()->resize(1000, 300);
    window().layoutRefresh();
    // At 1000 wide, (1000 - 80) / 9 = 102 in integer division, which is above 75, so the share
    // itself is used.
    EXPECT_EQ(window().journalGrid()->columnWidth(1), (1000 - 80) / 9);
}

TEST_F(MainWindowTest, CurrencyLabelsFollowTheStoredWordExactly) {
    // Both labels are local and are registered with currencyLabels before initialise, so the run
    // can rewrite their texts.
    QLabel rub(QStringLiteral("руб."));
    QLabel rubles(QStringLiteral("рублей"));
    program->currencyLabels().add(&rub);
    program->currencyLabels().add(&rubles);

    // Lower-case kzt does not match: the labels keep their text and isKzt stays false.
    setParam("refield1", QStringLiteral("kzt"));
    window().initialise();
    EXPECT_EQ(rub.text(), QStringLiteral("руб."));
    EXPECT_FALSE(ctx().isKzt());

    // Only the exact word KZT switches both registered labels to it and becomes
    // ctx().currencyWord.
    setParam("refield1", QStringLiteral("KZT"));
    window().initialise();
    EXPECT_EQ(rub.text(), QStringLiteral("KZT"));
    EXPECT_EQ(rubles.text(), QStringLiteral("KZT"));
    EXPECT_EQ(ctx().currencyWord, QStringLiteral("KZT"));
}

TEST_F(MainWindowTest, EachStartOfTimer4GivesExactlyOneRun) {
    QSignalSpy runs(&window(), &MainWindow::initialised);
    // Running from creation; further requests while it runs change nothing.
    window().requestInitialisation();
    window().requestInitialisation();
    // wait returns at the first emission, or fails after 20 seconds.
    EXPECT_TRUE(runs.wait(20000));
    // The run stopped Timer4, the only way to another run: none is due.
    EXPECT_FALSE(window().timer(MainWindow::Timer::Initialisation)->isActive());
    // processEvents gives any queued second run a chance to emit before the count is read, so a
    // count of 1 shows that none was queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.count(), 1);

    // A new request after the timer has stopped gives exactly one more run, which brings the count
    // to 2.
    window().requestInitialisation();
    EXPECT_TRUE(runs.wait(20000));
    EXPECT_FALSE(window().timer(MainWindow::Timer::Initialisation)->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.count(), 2);
}

TEST_F(MainWindowTest, InitialisationRebuildsCatalogueAndLoginListOnce) {
    Database& db = ctx().db;
    // A stale row in the catalogue copy; the expected codes after initialise leave it out, so the
    // run must replace the table's rows rather than add to them.
    db.exec(QStringLiteral("INSERT INTO \"Копия Список товаров\" (\"Код\") VALUES ('stale')"));
    // Four pass types that differ only in number and in Используется; type 4 has Нет.
    for (int n : {3, 4, 5, 7})
        db.exec(QStringLiteral("INSERT INTO \"Типы абонементов\" (\"№_Типа\", \"Название абонемента\", "
                               "\"КоличествоМинут\", \"Цена\", \"Солярий\", \"ВремяДействия\", \"refield1\", "
                               "\"Используется\") VALUES (?, ?, '100', '1500', '1,3', '3', 'Нет', ?)"),
                {QString::number(n), QStringLiteral("Сто минут"),
                 n == 4 ? QStringLiteral("Нет") : QStringLiteral("Да")});
    db.exec(QStringLiteral("INSERT INTO \"Администраторы\" (\"Логин\") VALUES ('anna'), ('olga')"));

    window().initialise();
    window().initialise(); // a second run (after a login) must not list anyone twice
    // Старший администратор comes first, then the two logins from Администраторы, each listed once
    // after two runs.
    EXPECT_EQ(ctx().loginNames, (QStringList{QStringLiteral("Старший администратор"), QStringLiteral("anna"),
                                             QStringLiteral("olga")}));

    Table catalogue(db, QStringLiteral("Копия Список товаров"));
    QStringList codes;
    for (catalogue.first(); !catalogue.eof(); catalogue.next())
        codes << catalogue.field(QStringLiteral("Код"));
    // Type 4 is suspended: it is not sold.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("A3"), QStringLiteral("A5"), QStringLiteral("A7")}));
    catalogue.first();
    EXPECT_EQ(catalogue.field(QStringLiteral("Наименование")),
              QStringLiteral("3. Сто минут (100 мин, солярии 1,3)"));
    EXPECT_EQ(catalogue.field(QStringLiteral("Название абонемента")), QStringLiteral("3. Сто минут"));
    EXPECT_EQ(catalogue.field(QStringLiteral("Со_скидкой")), QStringLiteral("Нет"));
    EXPECT_EQ(catalogue.field(QStringLiteral("В_наличии")), QStringLiteral("-"));
    EXPECT_EQ(catalogue.field(QStringLiteral("Добавлен")), QStringLiteral("16.12.2026 10:00:00"));
}

TEST_F(MainWindowTest, UnreadableBedCountIsNamedAndTheRestOfTheRunGoesOn) {
    struct Case {
        const char* colsol;
        const char* error;
    };
    const Case cases[] = {
        {"", "Количество соляриев в настройках (colsol) не задано. Используется значение 9."},
        {"девять", "Количество соляриев в настройках (colsol) не является целым числом: \"девять\". "
                   "Используется значение 9."}};
    // One pass type in use, so each run's catalogue rebuild yields exactly one row.
    ctx().db.exec(QStringLiteral("INSERT INTO \"Типы абонементов\" (\"№_Типа\", \"Используется\") "
                                 "VALUES ('1', 'Да')"));
    for (const auto& c : cases) {
        prompt.errors.clear();
        // The catalogue copy is emptied before each run, so a count of 1 below shows that this run
        // rebuilt it after the bed count error.
        ctx().db.exec(QStringLiteral("DELETE FROM \"Копия Список товаров\""));
        setParam("colsol", QString::fromUtf8(c.colsol));
        window().initialise();
        // Said once, naming the setting and its value; the start value stays in force.
        ASSERT_EQ(prompt.errors.size(), 1) << c.colsol;
        EXPECT_EQ(prompt.errors.first(), QString::fromUtf8(c.error));
        EXPECT_EQ(ctx().bedCount, 9);
        // The steps after the bed count ran: prices on the panels, the pass catalogue, the layout.
        EXPECT_EQ(window().bedPanelPlace(1)->findChild<QLabel*>(QStringLiteral("PriceLabel"))->text(),
                  QStringLiteral("15"))
            << c.colsol;
        Table catalogue(ctx().db, QStringLiteral("Копия Список товаров"));
        EXPECT_EQ(catalogue.recordCount(), 1) << c.colsol;
        // Nine panels are visible, matching the fallback count.
        EXPECT_EQ(visiblePanels(), 9) << c.colsol;
    }
}

TEST_F(MainWindowTest, RightsFollowTheSeniorPasswordAndKeys) {
    QAction* settingsItem = window().findChild<QAction*>(QStringLiteral("N15"));
    QAction* reportItem = window().findChild<QAction*>(QStringLiteral("N18"));
    QAction* overviewItem = window().item(MainWindow::Item::Overview);
    // The three items are passed to setAvailable before any rights are applied, and applyRights
    // then decides whether each is enabled.
    window().setAvailable(settingsItem);
    window().setAvailable(reportItem);
    window().setAvailable(overviewItem);

    window().applyRights(); // no senior password: everything open
    EXPECT_TRUE(settingsItem->isEnabled());
    EXPECT_TRUE(reportItem->isEnabled());

    // A senior password turns rights on; N18 set to 0 leaves the reports and the overview enabled.
    setParam("pass", QStringLiteral("x"));
    setParam("N18", QStringLiteral("0"));
    window().applyRights();
    EXPECT_FALSE(settingsItem->isEnabled()); // N15 holds "1"
    EXPECT_TRUE(reportItem->isEnabled());
    EXPECT_TRUE(overviewItem->isEnabled());
    // The overview is locked by the reports' right.
    setParam("N18", QStringLiteral("1"));
    window().applyRights();
    EXPECT_FALSE(reportItem->isEnabled());
    EXPECT_FALSE(overviewItem->isEnabled());

    // Unlocking the senior password enables settings again while N15 still holds 1.
    ctx().seniorUnlocked = true;
    window().applyRights();
    EXPECT_TRUE(settingsItem->isEnabled());
}

TEST_F(MainWindowTest, TabSwitchSwapsTheBars) {
    window().show();
    EXPECT_TRUE(window().clientBar()->isVisible());
    EXPECT_FALSE(window().journalBar()->isVisible());
    // Tab 1, the journal, hides the client bar and shows the journal bar.
    window().pages()->setCurrentIndex(1);
    EXPECT_FALSE(window().clientBar()->isVisible());
    EXPECT_TRUE(window().journalBar()->isVisible());
    // The client bar sits 396 pixels to the left of the bed column.
    EXPECT_EQ(window().clientBar()->x(), window().bedColumn()->x() - 396);
    EXPECT_EQ(window().searchField()->placeholderText(), QStringLiteral("Быстрый поиск"));
}

TEST_F(MainWindowTest, AboutScreenShowsCaptionDealerAndOpensTheLink) {
    // The dealer URL is stored in the install settings, and the phone and address are set on the
    // dealer's row of Контактные данные.
    settings->setDealerUrl(QStringLiteral("https://dealer.example/helvant"));
    ctx().db.exec(QStringLiteral("UPDATE \"Контактные данные\" SET \"Телефон\" = '+7 700 000 00 00', "
                                 "\"Адрес\" = 'ул. Абая, 1' WHERE \"Кто\" = 'Дилер'"));
    window().initialise();

    QList<QUrl> opened;
    // The third argument receives the link instead of it being opened, and each URL is collected
    // in opened, so a double click on Label2 can be checked in process.
    AboutScreen about(ctx(), &window(), [&](const QUrl& u) { opened << u; });
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Helvant " HELVANT_VERSION));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
              QStringLiteral("Контактные данные Вашего дилера"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label4"))->text(), QStringLiteral("+7 700 000 00 00"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("ул. Абая, 1"));
    QLabel* link = about.findChild<QLabel*>(QStringLiteral("Label2"));
    QTest::mouseDClick(link, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://dealer.example/helvant")));
}

TEST(Startup, MissingTableStopsWithTheMessageAndNoWindow) {
    QTemporaryDir dir;
    ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    InstallSettings settings(dir.path());
    { Database db(settings.databasePath(), clock); }
    {
        // A separate connection named raw drops Журнал after Database has created the file; the
        // scope ends that handle, so removeDatabase runs with no copy of the connection left.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(settings.databasePath());
        ASSERT_TRUE(raw.open());
        QSqlQuery(raw).exec(QStringLiteral("DROP TABLE \"Журнал\""));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    FakePrompt prompt;
    // Top-level widgets are counted before start, so the count after it shows that start left no
    // window behind.
    const int windowsBefore = static_cast<int>(QApplication::topLevelWidgets().size());
    auto program = Program::start(settings, clock, prompt);
    EXPECT_EQ(program, nullptr);
    // One message that names the database path in native separators and the missing table.
    EXPECT_EQ(prompt.errors, QStringList{QStringLiteral("База данных «%1» не подходит этой программе.\n"
                                                        "Таблица \"Журнал\" не найдена в базе данных")
                                             .arg(QDir::toNativeSeparators(settings.databasePath()))});
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windowsBefore);
}
