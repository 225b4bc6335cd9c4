/*
 * Drives the settings screen of a started program through its widgets, which it finds by object
 * name. It checks what each tab writes to the database or the parameters, and what the main window
 * shows afterwards. The fixture initialises the main window, and open() shows the screen through a
 * main-window action, so every test works on a shown screen. restart() replaces the program with a
 * new one on the same settings, clock and prompt, which lets a test check what survives a restart.
 * Button states are checked right after typing, because the screen validates its fields as they
 * change.
 */
#include "settings/ui/SettingsScreen.h"

#include "admin/Passwords.h"
#include "app/Program.h"
#include "core/AppContext.h"
#include "core/Decimal.h"
#include "core/Params.h"
#include "core/Table.h"
#include "core/ui/CheckList.h"
#include "core/ui/MainWindow.h"
#include "scanner/ScannerDispatch.h"
#include "scanner/ScannerLink.h"

#include "support/Accessibility.h"
#include "support/FakePrompt.h"
#include "support/Printers.h"
#include "support/ProgramFixture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace helvant;

namespace {

// Fixture helpers shared by the tests below. They reach the program, the window and the context
// through ProgramFixture.
class SettingsScreenTest : public ProgramFixture {
protected:
    // The main window is initialised after the base fixture has run. Every test, and each
    // restart(), relies on that initialisation.
    void SetUp() override {
        ProgramFixture::SetUp();
        window().initialise();
    }
    SettingsScreen& screen() { return program->settingsScreen(); }
    // Looks a widget up among the screen's descendants by object name. A missing widget is
    // reported as a non-fatal failure that carries its name, but null is still returned to the
    // caller.
    template <typename W> W* find(const char* name) {
        W* w = screen().findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Opens the screen the way a user would, through the main window's action named N15. The
    // ASSERT ends only this helper on failure, not the calling test.
    void open() {
        program->mainWindow().findChild<QAction*>(QStringLiteral("N15"))->trigger();
        ASSERT_TRUE(screen().isVisible());
    }
    // Destroys the running program before starting a new one on the same settings, clock and
    // prompt, so the new instance sees only what the first one stored. Two of the window's timers
    // are stopped before initialise(), so their timeouts cannot fire during the test.
    void restart() {
        program.reset();
        program = Program::start(*settings, clock, prompt);
        ASSERT_NE(program, nullptr);
        window().timer(MainWindow::Timer::BedPoll)->stop();
        window().timer(MainWindow::Timer::BoardSearch)->stop();
        window().initialise();
    }
    // Reads one field straight from the database, bypassing the screen: it locates the record
    // whose keyField equals key in the named table. A key that is not found is reported with the
    // key in the message.
    QString fieldOf(const QString& table, const QString& keyField, const QString& key, const QString& field) {
        Table t(ctx().db, table);
        EXPECT_TRUE(t.locate(keyField, key)) << key.toStdString();
        return t.field(field);
    }
    // Counts the bed panel places for beds 1 to kBeds that would be visible inside the main
    // window. isVisibleTo() makes the count independent of whether the window itself is on screen.
    int visiblePanels() {
        int n = 0;
        for (int bed = 1; bed <= MainWindow::kBeds; ++bed)
            n += window().bedPanelPlace(bed)->isVisibleTo(&window()) ? 1 : 0;
        return n;
    }
};

} // namespace

// The screen's name, title and tab order are fixed before it first opens. Opening selects the
// third tab and makes the screen the active one; closing hands the active screen back to the main
// window.
TEST_F(SettingsScreenTest, OpeningAndClosingEveryTime) {
    EXPECT_EQ(screen().objectName(), QStringLiteral("TForm2"));
    EXPECT_EQ(screen().windowTitle(), QStringLiteral("Настройки"));
    QStringList tabs;
    for (int i = 0; i < screen().tabs()->count(); ++i)
        tabs << screen().tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Солярии", "Администраторы", "Абонементы", "Накопительные скидки", "Лампы",
                                 "Сканер штрих-кода"}));
    open();
    EXPECT_FALSE(screen().isModal());
    // Index 2 is the third entry of the tab list checked above.
    EXPECT_EQ(screen().tabs()->currentIndex(), 2);
    EXPECT_EQ(ctx().activeScreen, SettingsScreen::screenCode);
    // Both date labels show the fixture clock's date in dd.MM.yyyy form.
    EXPECT_EQ(find<QLabel>("LabelAdminDate")->text(), QStringLiteral("16.12.2026"));
    EXPECT_EQ(find<QLabel>("LabelLampDate")->text(), QStringLiteral("16.12.2026"));

    for (const char* name : {"EditPassName", "EditPassMinutes", "EditPassPrice"})
        find<QLineEdit>(name)->setText(QStringLiteral("30"));
    // With all three fields filled and one bed ticked, the add button becomes enabled.
    find<CheckList>("CheckListBoxPassBeds")->box(0)->setChecked(true);
    EXPECT_TRUE(find<QPushButton>("ButtonAddPassType")->isEnabled());
    // The senior password is typed but never applied. The second opening shows it is cleared all
    // the same.
    find<QLineEdit>("EditSeniorPassword")->setText(QStringLiteral("typed, never stored"));
    screen().close();
    EXPECT_EQ(ctx().activeScreen, ScannerDispatch::mainWindowScreen);

    // The clock moves one day forward, so the date labels can only read the new date if they are
    // refilled on each opening.
    clock.set(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    open();
    // Nothing typed before the close survives the reopening, and the add button goes back to
    // disabled.
    for (const char* name : {"EditPassName", "EditPassMinutes", "EditPassPrice", "EditSeniorPassword"})
        EXPECT_TRUE(find<QLineEdit>(name)->text().isEmpty()) << name;
    EXPECT_FALSE(find<QPushButton>("ButtonAddPassType")->isEnabled());
    EXPECT_EQ(find<QLabel>("LabelAdminDate")->text(), QStringLiteral("17.12.2026"));
    EXPECT_EQ(find<QLabel>("LabelLampDate")->text(), QStringLiteral("17.12.2026"));
    // The window fields come from the selected bed as delivered: 9:00 to 12:00 at 10.
    EXPECT_EQ(find<QSpinBox>("SpinStartHour")->value(), 9);
    EXPECT_EQ(find<QSpinBox>("SpinEndHour")->value(), 12);
    EXPECT_EQ(find<QLineEdit>("EditWindowPrice")->text(), QStringLiteral("10"));
}

// A code scanned while the screen is open lands in the memo. After close() the next scan leaves
// the memo untouched, and the earlier code stays there.
TEST_F(SettingsScreenTest, ScannedCodesGoToTheMemoWhileOpen) {
    open();
    program->scannerDispatch().dispatch(QStringLiteral("4600000000017"));
    EXPECT_EQ(find<QPlainTextEdit>("MemoScanned")->toPlainText(), QStringLiteral("4600000000017"));
    screen().close();
    program->scannerDispatch().dispatch(QStringLiteral("999"));
    EXPECT_EQ(find<QPlainTextEdit>("MemoScanned")->toPlainText(), QStringLiteral("4600000000017"));
}

// The bed count takes effect as soon as the button is pressed. It is stored in the parameters, and
// a restarted program reads both ctx().bedCount and the combo's text from there.
TEST_F(SettingsScreenTest, BedCountAppliesAtOnceAndSurvivesARestart) {
    window().show();
    // Nine panels is the count the program starts with.
    EXPECT_EQ(visiblePanels(), 9);
    open();
    find<QComboBox>("ComboBoxBedCount")->setCurrentText(QStringLiteral("12"));
    find<QPushButton>("ButtonBedCount")->click();
    EXPECT_EQ(visiblePanels(), 12);
    EXPECT_EQ(ctx().params.read(ParamKey::bedCount), QStringLiteral("12"));
    restart();
    EXPECT_EQ(ctx().bedCount, 12);
    EXPECT_EQ(find<QComboBox>("ComboBoxBedCount")->currentText(), QStringLiteral("12"));
}

// The currency parameter and ctx().isKzt() change at once. The money captions on the screen keep
// the old currency until the next start.
TEST_F(SettingsScreenTest, CurrencyStoredAtOnceCaptionsAtTheNextStart) {
    open();
    // Collects the texts of labels that read exactly one of the two currency captions.
    auto moneyLabels = [this] {
        QStringList texts;
        for (QLabel* l : screen().findChildren<QLabel*>())
            if (l->text() == QStringLiteral("руб.") || l->text() == QStringLiteral("KZT"))
                texts << l->text();
        return texts;
    };
    // Without at least one currency label, the contains() checks below would pass without testing
    // anything.
    ASSERT_FALSE(moneyLabels().isEmpty());
    find<QComboBox>("ComboBoxCurrency")->setCurrentText(QStringLiteral("KZT"));
    find<QPushButton>("ButtonCurrency")->click();
    EXPECT_EQ(ctx().params.read(ParamKey::currency), QStringLiteral("KZT"));
    EXPECT_TRUE(ctx().isKzt());
    // Straight after applying, no label shows the new currency yet.
    EXPECT_FALSE(moneyLabels().contains(QStringLiteral("KZT")));
    restart();
    EXPECT_EQ(find<QComboBox>("ComboBoxCurrency")->currentText(), QStringLiteral("KZT"));
    // After the restart, no label shows the old currency any more.
    EXPECT_FALSE(moneyLabels().contains(QStringLiteral("руб.")));
}

// Row 2 of the grid is bed 3, so the price and the discount window must land on bed 3 only.
TEST_F(SettingsScreenTest, BedsTabStoresPriceAndWindowOfTheSelectedBed) {
    open();
    find<QTableView>("DBGridBeds")->selectRow(2); // bed 3
    auto* price = find<QLineEdit>("EditMinutePrice");
    auto* change = find<QPushButton>("ButtonChangePrice");
    // Rejected texts include empty, non-numeric, zero, negative, 100000, an overflowing exponent,
    // a 20-digit number and an amount below one kopeck.
    for (const char* bad : {"", "abc", "0", "-5", "100000", "1E+10000", "99999999999999999999", "0,000001"}) {
        price->setText(QString::fromUtf8(bad));
        EXPECT_FALSE(change->isEnabled()) << bad;
    }
    auto* panel = window().findChild<QWidget*>(QStringLiteral("BedPanel3"));
    ASSERT_NE(panel, nullptr);
    auto* panelPrice = panel->findChild<QLabel*>(QStringLiteral("PriceLabel"));
    auto* panelWindowPrice = panel->findChild<QLabel*>(QStringLiteral("WindowPriceLabel"));
    ASSERT_NE(panelPrice, nullptr);
    ASSERT_NE(panelWindowPrice, nullptr);
    // The bed panel shows the price that the program starts with.
    EXPECT_EQ(panelPrice->text(), QStringLiteral("15"));
    // A comma is accepted as the decimal separator.
    price->setText(QStringLiteral("17,5"));
    ASSERT_TRUE(change->isEnabled());
    change->click();
    EXPECT_EQ(panelPrice->text(), QStringLiteral("17,5")) << "the bed panel shows the new price at once";
    const QString beds = QStringLiteral("Солярии");
    const QString no = QStringLiteral("№");
    // The prices are compared through Decimal::parse, so the exact text format in the database
    // does not matter. Bed 2 keeps 15, which shows that only the selected row is written.
    EXPECT_EQ(Decimal::parse(fieldOf(beds, no, "3", QStringLiteral("Цена минуты"))), Decimal::parse("17.5"));
    EXPECT_EQ(fieldOf(beds, no, "2", QStringLiteral("Цена минуты")), QStringLiteral("15"));

    auto* windowPrice = find<QLineEdit>("EditWindowPrice");
    auto* apply = find<QPushButton>("ButtonWindowApply");
    // The window price is checked against a subset of the same bounds as the minute price.
    for (const char* bad : {"0", "0,000001", "100000"}) {
        windowPrice->setText(QString::fromUtf8(bad));
        EXPECT_FALSE(apply->isEnabled()) << bad;
    }
    windowPrice->setText(QStringLiteral("8"));
    find<QSpinBox>("SpinStartHour")->setValue(10);
    find<QSpinBox>("SpinStartMinute")->setValue(30);
    find<QSpinBox>("SpinEndHour")->setValue(10);
    find<QSpinBox>("SpinEndMinute")->setValue(15); // not after the start: becomes 10:31
    // The end minute is moved to one minute after the start as soon as the spin boxes meet.
    EXPECT_EQ(find<QSpinBox>("SpinEndMinute")->value(), 31);
    find<QCheckBox>("CheckBoxWindow")->setChecked(true);
    ASSERT_TRUE(apply->isEnabled());
    apply->click();
    // The window is stored as start, end, an on flag and a price, all on bed 3's record.
    EXPECT_EQ(fieldOf(beds, no, "3", QStringLiteral("СкидкаС")), QStringLiteral("10:30"));
    EXPECT_EQ(fieldOf(beds, no, "3", QStringLiteral("СкидкаДо")), QStringLiteral("10:31"));
    EXPECT_EQ(fieldOf(beds, no, "3", QStringLiteral("Скидка")), QStringLiteral("Да"));
    EXPECT_EQ(Decimal::parse(fieldOf(beds, no, "3", QStringLiteral("СкидкаЦена"))), Decimal::parse("8"));
    // The bed panel's window label shows the new price followed by the currency, and it is no
    // longer hidden.
    EXPECT_EQ(panelWindowPrice->text(), QStringLiteral("8  руб."));
    EXPECT_FALSE(panelWindowPrice->isHidden());
}

// The add button needs a login, a password and a surname.
TEST_F(SettingsScreenTest, AdministratorsTabAddsHashedAndKeepsSettingsReserved) {
    open();
    auto* login = find<QLineEdit>("EditLogin");
    auto* add = find<QPushButton>("ButtonAddAdmin");
    EXPECT_FALSE(add->isEnabled());
    login->setText(QStringLiteral("anna"));
    find<QLineEdit>("EditPassword")->setText(QStringLiteral("secret1"));
    find<QLineEdit>("EditSurname")->setText(QStringLiteral("Петрова"));
    ASSERT_TRUE(add->isEnabled());
    add->click();
    // The test waits for the login field to empty rather than checking straight away, because the
    // add may finish after click() returns.
    ASSERT_TRUE(waitUntil([&] { return login->text().isEmpty(); }, 20000));
    EXPECT_FALSE(add->isEnabled());
    QString stored =
        fieldOf(QStringLiteral("Администраторы"), QStringLiteral("Логин"), "anna", QStringLiteral("Пароль"));
    // Only a hash is stored, and that hash verifies against the typed password.
    EXPECT_TRUE(Passwords::isHash(stored));
    EXPECT_TRUE(Passwords::checkPassword(QStringLiteral("secret1"), stored));
    // A login that already exists disables the add button again.
    login->setText(QStringLiteral("anna")); // taken now
    EXPECT_FALSE(add->isEnabled());

    find<QLineEdit>("EditSeniorPassword")->setText(QStringLiteral("boss7"));
    find<QPushButton>("ButtonChangeSenior")->click();
    // The senior password goes into the parameters, and the test waits for it the same way it
    // waits for the admin's login.
    ASSERT_TRUE(waitUntil([&] { return !ctx().params.read(ParamKey::seniorPassword).isEmpty(); }, 20000));
    QString senior = ctx().params.read(ParamKey::seniorPassword);
    EXPECT_TRUE(Passwords::checkPassword(QStringLiteral("boss7"), senior, Passwords::Empty::NoCode));
    // Deleting empties the parameter and the field together.
    find<QPushButton>("ButtonDeleteSenior")->click();
    EXPECT_TRUE(ctx().params.read(ParamKey::seniorPassword).isEmpty());
    EXPECT_TRUE(find<QLineEdit>("EditSeniorPassword")->text().isEmpty());

    auto* rights = find<CheckList>("CheckListBoxRights");
    ASSERT_EQ(rights->count(), 8);
    EXPECT_EQ(rights->box(7)->text(), QStringLiteral("восстановление из резервной копии"));
    // Whichever way an item is pressed, the mouse or an assistive tool's toggle, the tick follows;
    // the settings and the restore stay reserved.
    for (int i = 0; i < rights->count(); ++i) {
        rights->box(i)->setChecked(false);
        pressByAssistiveTool(rights->box(i));
        pressByAssistiveTool(rights->box(i));
    }
    // A single accessible press on box 0 ticks it, and box 1 stays unticked.
    pressByAssistiveTool(rights->box(0));
    EXPECT_TRUE(rights->isChecked(0));
    EXPECT_TRUE(rights->isChecked(4));
    EXPECT_TRUE(rights->isChecked(7));
    EXPECT_FALSE(rights->isChecked(1));
    // Applying writes the ticks into parameters as "1" or "0". Four of them are read back here.
    find<QPushButton>("ButtonRightsApply")->click();
    EXPECT_EQ(ctx().params.read(QStringLiteral("N4")), QStringLiteral("1"));
    EXPECT_EQ(ctx().params.read(QStringLiteral("N12")), QStringLiteral("0"));
    EXPECT_EQ(ctx().params.read(QStringLiteral("N15")), QStringLiteral("1"));
    EXPECT_EQ(ctx().params.read(QStringLiteral("N18")), QStringLiteral("0"));
}

// The bed count is raised to 12 first, because boxes for beds above the count are disabled (see
// the next test), and box 9 is bed 10.
TEST_F(SettingsScreenTest, PassTypesTabAddsOnlyACompleteAndOnlyOnce) {
    open();
    find<QComboBox>("ComboBoxBedCount")->setCurrentText(QStringLiteral("12"));
    find<QPushButton>("ButtonBedCount")->click();
    auto* add = find<QPushButton>("ButtonAddPassType");
    find<QLineEdit>("EditPassName")->setText(QStringLiteral("Утренний"));
    find<QLineEdit>("EditPassMinutes")->setText(QStringLiteral("100"));
    find<QLineEdit>("EditPassPrice")->setText(QStringLiteral("1500"));
    EXPECT_FALSE(add->isEnabled()); // no bed ticked
    auto* beds = find<CheckList>("CheckListBoxPassBeds");
    // One box is ticked directly and one through the accessibility toggle. Both ticks must count.
    beds->box(9)->setChecked(true);
    pressByAssistiveTool(beds->box(1)); // as a screen reader ticks it
    ASSERT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    const QString types = QStringLiteral("Типы абонементов");
    const QString name = QStringLiteral("Название абонемента");
    // The ticked beds are stored as their numbers, ascending and comma-separated: box 1 is bed 2
    // and box 9 is bed 10.
    EXPECT_EQ(fieldOf(types, name, "Утренний", QStringLiteral("Солярий")), QStringLiteral("2,10"));
    EXPECT_EQ(fieldOf(types, name, "Утренний", QStringLiteral("Используется")), QStringLiteral("Да"));
    // The frame is emptied, so a second click stores nothing more.
    for (const char* field : {"EditPassName", "EditPassMinutes", "EditPassPrice"})
        EXPECT_TRUE(find<QLineEdit>(field)->text().isEmpty()) << field;
    EXPECT_FALSE(add->isEnabled());
    // The second click lands on a disabled button. Both the table and the grid still hold one pass
    // type.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(Table(ctx().db, types).recordCount(), 1);
    EXPECT_EQ(find<QTableView>("DBGridPassTypes")->model()->rowCount(), 1);
}

TEST_F(SettingsScreenTest, PassTypeBedsAboveTheBedCountCannotBeTicked) {
    open();
    auto* beds = find<CheckList>("CheckListBoxPassBeds");
    // Returns the 1-based bed numbers of the boxes that are enabled.
    const auto enabledBeds = [beds] {
        QList<int> enabled;
        for (int i = 0; i < beds->count(); ++i)
            if (beds->box(i)->isEnabled())
                enabled << i + 1;
        return enabled;
    };
    const auto upTo = [](int n) {
        QList<int> list;
        for (int bed = 1; bed <= n; ++bed)
            list << bed;
        return list;
    };
    // Applies a bed count the same way the beds tab does.
    const auto chooseBedCount = [this](const QString& count) {
        find<QComboBox>("ComboBoxBedCount")->setCurrentText(count);
        find<QPushButton>("ButtonBedCount")->click();
    };
    EXPECT_EQ(enabledBeds(), upTo(9)); // as delivered
    chooseBedCount(QStringLiteral("12"));
    EXPECT_EQ(enabledBeds(), upTo(12));
    beds->box(9)->setChecked(true); // bed 10
    // Shrinking the count to 4 disables every box above bed 4.
    chooseBedCount(QStringLiteral("4"));
    EXPECT_EQ(enabledBeds(), upTo(4));
    // Bed 10 went out of use with its tick: it can't be left in a new type.
    EXPECT_FALSE(beds->isChecked(9));
    for (const char* field : {"EditPassName", "EditPassMinutes", "EditPassPrice"})
        find<QLineEdit>(field)->setText(QStringLiteral("10"));
    EXPECT_FALSE(find<QPushButton>("ButtonAddPassType")->isEnabled()); // no bed in use ticked
}

// "0" can neither be added nor deleted. Adding 5000 next to it gives two sums and one interval
// row.
TEST_F(SettingsScreenTest, DiscountsTabAddsSumsAndSetsIntervalDiscounts) {
    open();
    auto* newSum = find<QLineEdit>("EditNewSum");
    auto* add = find<QPushButton>("ButtonAddSum");
    newSum->setText(QStringLiteral("0"));
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(find<QPushButton>("ButtonDeleteSum")->isEnabled()); // "0" is permanent
    newSum->setText(QStringLiteral("5000"));
    ASSERT_TRUE(add->isEnabled());
    add->click();
    EXPECT_EQ(find<QTableView>("DBGridSums")->model()->rowCount(), 2);
    ASSERT_EQ(find<QTableView>("DBGridIntervals")->model()->rowCount(), 1);

    find<QTableView>("DBGridIntervals")->selectRow(0);
    auto* discount = find<QLineEdit>("EditIntervalDiscount");
    auto* set = find<QPushButton>("ButtonSetDiscount");
    // Rejected discounts are empty, zero, a fraction and a non-number.
    for (const char* bad : {"", "0", "50,5", "x"}) {
        discount->setText(QString::fromUtf8(bad));
        EXPECT_FALSE(set->isEnabled()) << bad;
    }
    discount->setText(QStringLiteral("7"));
    ASSERT_TRUE(set->isEnabled());
    set->click();
    // The first interval record is read straight from the table, not through the grid.
    Table intervals(ctx().db, QStringLiteral("СписокИнтервалов"));
    intervals.first();
    EXPECT_EQ(intervals.field(QStringLiteral("скидка")), QStringLiteral("7"));
}

// Row 1 is bed 2. The resource is stored only when the question is answered yes.
TEST_F(SettingsScreenTest, LampsTabReplacesAfterTheQuestion) {
    open();
    find<QTableView>("DBGridLamps")->selectRow(1); // bed 2
    auto* resource = find<QLineEdit>("EditResource");
    auto* apply = find<QPushButton>("ButtonLampsApply");
    // With no resource typed, the apply button is disabled. 10001 is rejected too.
    EXPECT_FALSE(apply->isEnabled());
    resource->setText(QStringLiteral("10001"));
    EXPECT_FALSE(apply->isEnabled());
    resource->setText(QStringLiteral("600"));
    ASSERT_TRUE(apply->isEnabled());
    // Answering no leaves bed 2 at 800, the value it starts with.
    prompt.answer = false;
    apply->click();
    const QString lamps = QStringLiteral("Настойки соляриев");
    EXPECT_EQ(fieldOf(lamps, QStringLiteral("№"), "2", QStringLiteral("Ресурс ламп")), QStringLiteral("800"));
    prompt.answer = true;
    apply->click();
    // Each click asks one question. Bed 1 keeps 800, so only the selected row changes.
    EXPECT_EQ(prompt.questions.size(), 2);
    EXPECT_EQ(fieldOf(lamps, QStringLiteral("№"), "2", QStringLiteral("Ресурс ламп")), QStringLiteral("600"));
    EXPECT_EQ(fieldOf(lamps, QStringLiteral("№"), "1", QStringLiteral("Ресурс ламп")), QStringLiteral("800"));
}

// The port and the speed are stored even though the port cannot be opened.
TEST_F(SettingsScreenTest, ScannerTabStoresThePortAndLogsTheAttempt) {
    open();
    // A path inside the fixture's directory that no file stands on.
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("no-such-port"));
    find<QComboBox>("ComboBoxScannerPort")->setCurrentText(missing);
    find<QComboBox>("ComboBoxScannerSpeed")->setCurrentText(QStringLiteral("9600"));
    find<QPushButton>("ButtonScannerConnect")->click();
    EXPECT_EQ(ctx().params.read(ParamKey::scannerPort), missing);
    EXPECT_EQ(ctx().params.read(ParamKey::scannerSpeed), QStringLiteral("9600"));
    EXPECT_FALSE(program->scannerLink().isOpen());
    auto* log = find<QPlainTextEdit>("MemoScannerLog");
    // The log gets its text after the click returns, so the test polls for it.
    EXPECT_TRUE(waitUntil([log] { return !log->toPlainText().isEmpty(); }));
}

// Saves a picture of every tab for a look at the layout (HELVANT_GRAB_DIR) and checks that no
// button's caption is cut.
TEST_F(SettingsScreenTest, NoCaptionIsClipped) {
    // Each tab in turn is measured against the size hints of its buttons, table columns and
    // labels.
    open();
    const QString grabDir = qEnvironmentVariable("HELVANT_GRAB_DIR");
    for (int i = 0; i < screen().tabs()->count(); ++i) {
        screen().tabs()->setCurrentIndex(i);
        // Pending events are handled first, so the newly shown tab has its layout before it is
        // measured.
        QCoreApplication::processEvents();
        // A picture of each tab is saved only when HELVANT_GRAB_DIR is set and not empty.
        if (!grabDir.isEmpty())
            screen().grab().save(QDir(grabDir).filePath(QStringLiteral("settings-tab%1.png").arg(i)));
        for (QPushButton* b : screen().tabs()->widget(i)->findChildren<QPushButton*>())
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        for (QTableView* v : screen().tabs()->widget(i)->findChildren<QTableView*>()) {
            for (int c = 0; c < v->model()->columnCount(); ++c)
                EXPECT_GE(v->columnWidth(c), v->horizontalHeader()->sectionSizeHint(c))
                    << v->objectName().toStdString() << " " << c;
        }
        for (QLabel* l : screen().tabs()->widget(i)->findChildren<QLabel*>()) {
            // Word-wrapped labels and picture labels are skipped, because they may be narrower
            // than their hint without cutting any text.
            if (l->wordWrap() || !l->pixmap().isNull())
                continue;
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        }
    }
}

// The program adds the tabs one by one: the window must still be sized for all of them, not
// for the first, or the tallest tab is squeezed below what its rows need.
TEST_F(SettingsScreenTest, EveryTabGetsTheRoomItAsksFor) {
    // Each page is compared with its own size hint after it becomes the current tab.
    open();
    for (int i = 0; i < screen().tabs()->count(); ++i) {
        QWidget* page = screen().tabs()->widget(i);
        screen().tabs()->setCurrentIndex(i);
        // Pending events are handled first, so the page's geometry is settled before it is
        // compared.
        QCoreApplication::processEvents();
        EXPECT_GE(page->height(), page->sizeHint().height()) << screen().tabs()->tabText(i).toStdString();
        EXPECT_GE(page->width(), page->sizeHint().width()) << screen().tabs()->tabText(i).toStdString();
    }
}
