/*
 * Drives the Reports screen inside a running program to show that the client and goods list
 * reports follow what the main window's client list and the warehouse's goods list display. Each
 * test seeds the database and changes the on-screen search or sort with real clicks. It then picks
 * the kind's radio button, reads the proposed path from Edit1, clicks Button1 and waits for
 * reportSaved before reading the workbook back.
 */
#include "reports/ui/ReportsScreen.h"
#include "shop/ui/WarehouseScreen.h"

#include "reports/LogListData.h"
#include "support/Printers.h"
#include "support/ProgramFixture.h"
#include "support/XlsxReader.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace helvant;

class ClientListScreenTest : public ProgramFixture {};

// The client list report holds what the main window's client list shows at that moment.
TEST_F(ClientListScreenTest, ReportsTheMainWindowsSearchAndSort) {
    settings->setReportsOpenAfterSave(false);
    // Three of the five surnames contain "Ив"; Ивлева alone gets an empty third field; each spends
    // 10.
    for (const char* surname : {"Ивченко", "Абрамова", "Ивлева", "Петрова", "Иванова"}) {
        const QString name = QString::fromUtf8(surname);
        addClient(ctx().db, {name, QStringLiteral("Анна"),
                             name == QStringLiteral("Ивлева") ? QString() : QStringLiteral("100"),
                             QStringLiteral("10")});
    }
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    // Three clients found, then sorted by surname with a click on its title.
    window().searchField()->setText(QStringLiteral("Ив"));
    QHeaderView* header = window().clientGrid()->horizontalHeader();
    // Clicks 5 pixels into header section 1 at half its height, the surname title, which sorts the
    // grid by it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));

    ReportsScreen& screen = program->reportsScreen();
    screen.show();
    screen.findChild<QRadioButton*>(QStringLiteral("Kind4"))->click();
    const QString path = screen.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
    // The spy is set up before the click so the signal from the build cannot be missed.
    QSignalSpy saved(&screen, &ReportsScreen::reportSaved);
    screen.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    // On a timeout the errors the prompt collected explain what stopped the build.
    ASSERT_TRUE(saved.wait(30000)) << prompt.errors.join(QLatin1Char('\n')).toStdString();
    screen.hide();

    XlsxReader r;
    ASSERT_TRUE(r.load(path)) << r.error().toStdString();
    QStringList surnames;
    // Reads surnames while column A holds a number; the first row with an empty A ends the loop.
    for (int row = 2; !r.text(QStringLiteral("A%1").arg(row)).isEmpty(); ++row)
        surnames << r.text(QStringLiteral("B%1").arg(row));
    EXPECT_EQ(surnames, (QStringList{"Иванова", "Ивлева", "Ивченко"}));
    // The three found clients fill rows 2 to 4, so the summary values sit in K5 and K6: two
    // passes, and 3 × 10 = 30 spent.
    EXPECT_EQ(r.text(QStringLiteral("K5")), QStringLiteral("2")); // Ивлева holds no pass
    EXPECT_EQ(r.text(QStringLiteral("K6")), QStringLiteral("30"));
}

class GoodsListScreenTest : public ProgramFixture {};

// The goods list report orders each group's goods as the warehouse's list is sorted.
TEST_F(GoodsListScreenTest, ReportsTheGoodsInTheWarehousesSort) {
    settings->setReportsOpenAfterSave(false);
    addGroup(ctx().db, QStringLiteral("Кремы"));
    for (const char* name : {"Лосьон", "Бальзам", "Масло"})
        addGoods(ctx().db, QStringLiteral("Кремы"), QString::fromUtf8(name), QStringLiteral("100"));
    ReportsScreen& screen = program->reportsScreen();
    // Builds the goods list (Kind5) and returns column B from row 3, below the group title in row
    // 2.
    auto goodsNames = [&] {
        screen.show();
        screen.findChild<QRadioButton*>(QStringLiteral("Kind5"))->click();
        const QString path = screen.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
        QSignalSpy saved(&screen, &ReportsScreen::reportSaved);
        screen.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        EXPECT_TRUE(saved.wait(30000)) << prompt.errors.join(QLatin1Char('\n')).toStdString();
        screen.hide();
        XlsxReader r;
        EXPECT_TRUE(r.load(path)) << r.error().toStdString();
        QFile::remove(path); // the next build is named the same, within the same minute
        QStringList names;
        for (int row = 3; !r.text(QStringLiteral("B%1").arg(row)).isEmpty(); ++row)
            names << r.text(QStringLiteral("B%1").arg(row));
        return names;
    };

    // Opened, the warehouse lists the goods by `Код`; a click on "Наименование" sorts them by name.
    WarehouseScreen& warehouse = program->warehouseScreen();
    // Until the click the warehouse keeps the order by `Код`, the order the goods were added in.
    warehouse.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&warehouse));
    EXPECT_EQ(goodsNames(), (QStringList{"Лосьон", "Бальзам", "Масло"}));
    QHeaderView* header = warehouse.goodsGrid()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // Hidden before the second build, the warehouse's sort still decides the report's order.
    warehouse.hide();
    EXPECT_EQ(goodsNames(), (QStringList{"Бальзам", "Лосьон", "Масло"}));
}
