/*
 * Tests the list reports of clients (kind 4), goods (kind 5) and administrators (kind 7), each
 * built from a temporary database and read back cell by cell. The client list adds a pass count
 * and a spent sum below its rows and follows the search and sort a request carries. The goods list
 * puts each group with goods under a merged title and sorts only within groups, and the
 * administrator list keeps every password out of the file. Further tests cover progress,
 * cancelling, a spent value that is no number, and an empty table.
 */
#include "reports/ListReports.h"
#include "clients/ClientRegistry.h"
#include "reports/ReportError.h"
#include "shop/ShopTables.h"

#include "reports/BuiltReport.h"
#include "reports/LogListData.h"
#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace helvant;

namespace {

constexpr int kClients = 4;
constexpr int kGoods = 5;
constexpr int kAdministrators = 7;

// Sets only the kind; lists take no period, so the dates stay at their defaults.
ReportRequest kind(int k) {
    ReportRequest r;
    r.kind = k;
    return r;
}

// The texts of a column from row 2 down to the first empty cell.
QStringList column(const XlsxReader& r, int c) {
    // Stops at the first empty cell, so summary rows that leave the column empty end it.
    QStringList texts;
    for (int row = 2; !r.text(cellName(row, c)).isEmpty(); ++row)
        texts << r.text(cellName(row, c));
    return texts;
}

} // namespace

TEST(ClientListReport, CopiesEveryClientAndSumsPassesAndSpending) {
    TempDatabase tmp; // holds the anonymous client 1, without a pass, who spent "0"
    // With client 1 in row 2, the added clients fill rows 3 to 5; Кузнецов holds no pass.
    addClient(*tmp.db, {QStringLiteral("Смирнова"), QStringLiteral("Ольга"), QStringLiteral("100200"),
                        QStringLiteral("1500,5")});
    addClient(*tmp.db,
              {QStringLiteral("Кузнецов"), QStringLiteral("Иван"), QString(), QStringLiteral("300")});
    addClient(*tmp.db, {QStringLiteral("Петрова"), QStringLiteral("Анна"), QStringLiteral("100300"),
                        QStringLiteral("199,5")});
    const XlsxReader r = buildAndRead(tmp, kind(kClients));

    const QStringList headers{"№",      "Фамилия", "Имя",       "Отчество", "Телефон", "Др",
                              "№_абон", "Скидка",  "Потрачено", "Добавлен", "№_Карты"};
    const double widths[] = {4, 10, 10, 10, 10, 10, 8, 6, 8, 8, 8};
    for (int c = 1; c <= 11; ++c) {
        EXPECT_EQ(r.text(cellName(1, c)), headers[c - 1]);
        EXPECT_DOUBLE_EQ(r.columnWidth(c), storedWidth(widths[c - 1])) << c;
        EXPECT_EQ(r.cell(cellName(1, c)).fontSize, 10) << c;
    }
    EXPECT_DOUBLE_EQ(r.rowHeight(1), 25);
    // Client 1 is listed with the rest, numbered 1 to 4.
    EXPECT_EQ(column(r, 1), (QStringList{"1", "2", "3", "4"}));
    // The test gives only surname, name, pass and spent; the other fields are those addClient
    // stores. "1500,5" comes out with a point.
    const QStringList row3{"2",
                           "Смирнова",
                           "Ольга",
                           "Петровна",
                           "+7 701 000 00 00",
                           "01.02.1990",
                           "100200",
                           "5",
                           "1500.5",
                           "01.03.2026 10:00:00",
                           "4600000000017"};
    for (int c = 1; c <= 11; ++c)
        EXPECT_EQ(r.text(cellName(3, c)), row3[c - 1]) << c;

    // The client without a pass is listed but not counted.
    EXPECT_EQ(r.text(QStringLiteral("I6")), QStringLiteral("Абонементов:"));
    EXPECT_EQ(r.text(QStringLiteral("K6")), QStringLiteral("2"));
    EXPECT_EQ(r.text(QStringLiteral("I7")), QStringLiteral("Потрачено:"));
    // 0 + 1500.5 + 300 + 199.5 = 2000.
    EXPECT_EQ(r.text(QStringLiteral("K7")), QStringLiteral("2000"));
    EXPECT_TRUE(r.merges().contains(QStringLiteral("I6:J6")));
    EXPECT_TRUE(r.merges().contains(QStringLiteral("I7:J7")));
    EXPECT_EQ(r.cell(QStringLiteral("I7")).horizontal, QStringLiteral("right"));
    EXPECT_EQ(r.cell(QStringLiteral("K6")).horizontal, QStringLiteral("center"));
    // Body cells keep the default alignment; only the summary values are centred and its labels
    // set right.
    EXPECT_EQ(r.cell(QStringLiteral("B5")).horizontal, QString());

    // A thin grid over the clients, a heavy line under them and around the
    // summary.
    EXPECT_EQ(r.cell(QStringLiteral("B1")).left, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("B2")).top, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("L5")).left, QStringLiteral("thin"));
    // C6 lies outside the summary, so the heavy line under the clients spans the row.
    EXPECT_EQ(r.cell(QStringLiteral("C6")).top, QStringLiteral("medium"));
    // I6 left and K7 right and bottom close the box; inside it J7's right (between merged label
    // and value) and K7's top (between the rows) are thin.
    EXPECT_EQ(r.cell(QStringLiteral("I6")).left, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("J7")).right, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("K7")).right, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("K7")).bottom, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("K7")).top, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("A1")).left, QStringLiteral("thin")); // no heavy outline
    // Rows 2 to 7, summary included, share body height, font and vertical centring.
    for (int row = 2; row <= 7; ++row) {
        EXPECT_DOUBLE_EQ(r.rowHeight(row), 10.4) << row;
        EXPECT_EQ(r.cell(cellName(row, 2)).fontSize, 9) << row;
        EXPECT_EQ(r.cell(cellName(row, 2)).vertical, QStringLiteral("center")) << row;
    }
}

// With client 1, surnamed "Клиент", there are six clients. "Ив" also finds иволгина, and sorting
// by surname puts иволгина before Клиент, so search and sort both ignore case. With no sort the
// clients keep the order added. By first name the five "Анна" keep that order after client 1. "3"
// keeps only Абрамов, client №3.
TEST(ClientListReport, FollowsTheClientListsSearchAndSort) {
    TempDatabase tmp;
    for (const char* surname : {"Ивашкин", "Абрамов", "Иванова", "Петров", "иволгина"})
        addClient(*tmp.db,
                  {QString::fromUtf8(surname), QStringLiteral("Анна"), QString(), QStringLiteral("0")});
    const struct {
        const char* search;
        QString sort;
        QStringList surnames;
    } cases[] = {
        {"Ив", QString(), {"Ивашкин", "Иванова", "иволгина"}},
        {"Ив", ClientTable::surname, {"Иванова", "Ивашкин", "иволгина"}},
        {"", ClientTable::firstName, {"Клиент", "Ивашкин", "Абрамов", "Иванова", "Петров", "иволгина"}},
        {"", ClientTable::surname, {"Абрамов", "Иванова", "Ивашкин", "иволгина", "Клиент", "Петров"}},
        {"3", QString(), {"Абрамов"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        ReportRequest request = kind(kClients);
        // The filter comes from ClientRegistry's quick search for the case's text; the empty text
        // lists everyone.
        request.clientFilter = ClientRegistry::quickSearchFilter(QString::fromUtf8(c.search));
        request.clientSort = c.sort;
        const XlsxReader r = buildAndRead(tmp, request);
        EXPECT_EQ(column(r, 2), c.surnames) << c.sort.toStdString();
    }
}

// Four clients counting client 1: after 1 and 5 each adds 25, giving 30, 55, 80, and the fourth's
// 105 is held at 100; the saved file brings the second 100.
TEST(ClientListReport, ProgressStopsAtAFullBarAndACancelLeavesNoFile) {
    TempDatabase tmp;
    for (int i = 0; i < 3; ++i)
        addClient(*tmp.db,
                  {QStringLiteral("Смирнова"), QStringLiteral("Ольга"), QString(), QStringLiteral("1")});
    QList<int> seen;
    ReportProgress progress;
    progress.percent = [&seen](int p) {
        seen << p;
    };
    buildAndRead(tmp, kind(kClients), progress);
    // Four clients: 5 plus a quarter each, the last step held at 100; then the saved file.
    EXPECT_EQ(seen, (QList<int>{1, 5, 30, 55, 80, 100, 100}));

    int asked = 0;
    // No on the first two calls, yes from the third; buildReport is called directly because no
    // file is left to read back.
    progress.cancelled = [&asked] {
        return ++asked > 2;
    };
    ReportRequest request = kind(kClients);
    request.path = QDir(tmp.dir.path()).filePath(QStringLiteral("прерван.xlsx"));
    EXPECT_THROW(buildReport(*tmp.db, request, progress), ReportCancelled);
    EXPECT_FALSE(QFile::exists(request.path));
}

// The error names client №2, the added one, since client 1 comes with the database, and quotes the
// value as stored.
TEST(ClientListReport, ASpentAmountThatIsNotANumberEndsTheBuildWithNoFile) {
    TempDatabase tmp;
    addClient(*tmp.db,
              {QStringLiteral("Смирнова"), QStringLiteral("Ольга"), QString(), QStringLiteral("много")});
    ReportRequest request = kind(kClients);
    request.path = QDir(tmp.dir.path()).filePath(QStringLiteral("r.xlsx"));
    try {
        buildReport(*tmp.db, request, ReportProgress{});
        ADD_FAILURE() << "built despite the spent amount";
    } catch (const ReportError& e) {
        EXPECT_EQ(QString::fromStdString(e.what()),
                  QStringLiteral("Клиент №2: потрачено \"много\" не является числом."));
    }
    EXPECT_FALSE(QFile::exists(request.path));
}

// Кремы leads although Очки 1 was added first with code 1; Пустая, Последняя and Абонементы have
// no goods and leave no rows.
TEST(GoodsListReport, GroupsTheGoodsUnderTitlesAndSkipsGroupsWithoutGoods) {
    TempDatabase tmp; // holds the group "Абонементы", which has no goods here
    addGroup(*tmp.db, QStringLiteral("Кремы"));
    addGroup(*tmp.db, QStringLiteral("Пустая"));
    addGroup(*tmp.db, QStringLiteral("Очки"));
    addGroup(*tmp.db, QStringLiteral("Последняя"));
    addGoods(*tmp.db, QStringLiteral("Очки"), QStringLiteral("Очки 1"), QStringLiteral("300"));
    // Prices "1,5" to "5,5"; Крем 1's comes out as "1.5".
    for (int i = 1; i <= 5; ++i)
        addGoods(*tmp.db, QStringLiteral("Кремы"), QStringLiteral("Крем %1").arg(i),
                 QStringLiteral("%1,5").arg(i));
    addGoods(*tmp.db, QStringLiteral("Очки"), QStringLiteral("Очки 2"), QStringLiteral("350"));
    const XlsxReader r = buildAndRead(tmp, kind(kGoods));

    const QStringList headers{"Код", "Наименование", "Цена", "Скидка", "Штучный", "Добавлен", "ШтрихКод"};
    const double widths[] = {5.5, 34, 4.5, 5.5, 7, 12, 12};
    for (int c = 1; c <= 7; ++c) {
        EXPECT_EQ(r.text(cellName(1, c)), headers[c - 1]);
        EXPECT_DOUBLE_EQ(r.columnWidth(c), storedWidth(widths[c - 1])) << c;
        // The heavy line under the header runs along row 2's top.
        EXPECT_EQ(r.cell(cellName(2, c)).top, QStringLiteral("medium")) << c;
    }
    // The header font runs one column past G, to H, while G1's left line stays thin.
    EXPECT_EQ(r.cell(QStringLiteral("H1")).fontSize, 10);
    EXPECT_EQ(r.cell(QStringLiteral("G1")).left, QStringLiteral("thin"));
    EXPECT_DOUBLE_EQ(r.rowHeight(1), 20);

    // "Кремы" first with its five items; the empty group leaves no row; "Очки" next.
    EXPECT_EQ(r.text(QStringLiteral("A2")), QStringLiteral("Кремы, 5 товаров"));
    EXPECT_TRUE(r.cell(QStringLiteral("A2")).bold);
    EXPECT_TRUE(r.merges().contains(QStringLiteral("A2:G2")));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(r.text(cellName(2 + i, 2)), QStringLiteral("Крем %1").arg(i));
    // Крем 1 has code 2 because Очки 1 was added first; the other fields are those addGoods
    // stores.
    const QStringList row3{"2", "Крем 1", "1.5", "Да", "Нет", "02.03.2026", "4601234567890"};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(r.text(cellName(3, c)), row3[c - 1]) << c;
    // The title counts its goods: "5 товаров", "2 товара".
    EXPECT_EQ(r.text(QStringLiteral("A8")), QStringLiteral("Очки, 2 товара"));
    EXPECT_EQ(r.text(QStringLiteral("B9")), QStringLiteral("Очки 1"));
    EXPECT_EQ(r.text(QStringLiteral("B10")), QStringLiteral("Очки 2"));
    // Row 11 stays empty but is formatted as the row after the last group.
    EXPECT_EQ(r.text(QStringLiteral("A11")), QString());

    EXPECT_EQ(r.cell(QStringLiteral("A3")).horizontal, QStringLiteral("right"));
    EXPECT_EQ(r.cell(QStringLiteral("B3")).horizontal, QStringLiteral("left"));
    EXPECT_EQ(r.cell(QStringLiteral("E3")).horizontal, QStringLiteral("center"));
    // Each group title has a heavy line above and a thin one below.
    EXPECT_EQ(r.cell(QStringLiteral("C8")).top, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("C8")).bottom, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("D4")).bottom, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("D4")).left, QStringLiteral("thin"));
    // The outline ends with the last group that has goods.
    EXPECT_EQ(r.cell(QStringLiteral("A10")).left, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("D10")).bottom, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("G9")).right, QStringLiteral("medium"));
    EXPECT_DOUBLE_EQ(r.rowHeight(11), 10.4);
}

// No sort and the code sort keep the order added; by name Бальзам, Лосьон, Масло; by price 100,
// 300, 500 and 120, 150. Groups keep their own order in every case.
TEST(GoodsListReport, OrdersEachGroupsGoodsByTheWarehousesSort) {
    TempDatabase tmp;
    addGroup(*tmp.db, QStringLiteral("Кремы"));
    addGroup(*tmp.db, QStringLiteral("Очки"));
    // Added (so numbered) in an order that neither the names nor the prices follow.
    addGoods(*tmp.db, QStringLiteral("Кремы"), QStringLiteral("Лосьон"), QStringLiteral("300"));
    addGoods(*tmp.db, QStringLiteral("Очки"), QStringLiteral("Очки Б"), QStringLiteral("150"));
    addGoods(*tmp.db, QStringLiteral("Кремы"), QStringLiteral("Бальзам"), QStringLiteral("500"));
    addGoods(*tmp.db, QStringLiteral("Очки"), QStringLiteral("Очки А"), QStringLiteral("120"));
    addGoods(*tmp.db, QStringLiteral("Кремы"), QStringLiteral("Масло"), QStringLiteral("100"));
    namespace G = ShopTables::Goods;
    const struct {
        QString sort;
        QStringList names; // column B from row 2: group titles and goods
    } cases[] = {
        {QString(), {"Кремы, 3 товара", "Лосьон", "Бальзам", "Масло", "Очки, 2 товара", "Очки Б", "Очки А"}},
        {G::code, {"Кремы, 3 товара", "Лосьон", "Бальзам", "Масло", "Очки, 2 товара", "Очки Б", "Очки А"}},
        {G::name, {"Кремы, 3 товара", "Бальзам", "Лосьон", "Масло", "Очки, 2 товара", "Очки А", "Очки Б"}},
        {G::price, {"Кремы, 3 товара", "Масло", "Лосьон", "Бальзам", "Очки, 2 товара", "Очки А", "Очки Б"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort.toStdString());
        ReportRequest request = kind(kGoods);
        request.goodsSort = c.sort;
        const XlsxReader r = buildAndRead(tmp, request);
        QStringList names;
        // Titles start in A and leave B empty, so A gives the title there.
        for (int row = 2; row <= 8; ++row)
            names << (r.text(cellName(row, 2)).isEmpty() ? r.text(cellName(row, 1))
                                                         : r.text(cellName(row, 2)));
        EXPECT_EQ(names, c.names);
    }
}

// olga is given a hash-form string, irina a plain one; the last checks search the file for both.
TEST(AdministratorListReport, ListsEveryAdministratorWithoutPasswords) {
    TempDatabase tmp;
    const QString hash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c29sdHNhbHQ$dGhlLWhhc2gtaXRzZWxm");
    addAdministrator(*tmp.db, tmp.clock, QStringLiteral("olga"), hash);
    addAdministrator(*tmp.db, tmp.clock, QStringLiteral("irina"), QStringLiteral("открытый-пароль"));
    {
        Table admins(*tmp.db, Administrators::kTable);
        admins.last();
        // Switching the last-added administrator, irina, gives her "Нет" in Исп. while olga keeps
        // "Да".
        Administrators::switchAccess(admins);
    }
    const XlsxReader r = buildAndRead(tmp, kind(kAdministrators));

    const QStringList headers{"№ Адм", "Логин", "Фамилия", "Имя", "Отчество", "Телефон", "Добавлен", "Исп."};
    const double widths[] = {6, 8, 12, 12, 12, 12, 12, 3};
    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(r.text(cellName(1, c)), headers[c - 1]);
        EXPECT_DOUBLE_EQ(r.columnWidth(c), storedWidth(widths[c - 1])) << c;
    }
    const QStringList row3{
        "2", "irina", "Петрова", "Ольга", "Ивановна", "+7 702 111 22 33", "16.12.2026 10:00:00", "Нет"};
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(r.text(cellName(3, c)), row3[c - 1]) << c;
    EXPECT_EQ(r.text(QStringLiteral("B2")), QStringLiteral("olga"));
    EXPECT_EQ(r.text(QStringLiteral("H2")), QStringLiteral("Да"));
    EXPECT_TRUE(r.cell(QStringLiteral("H3")).bold);
    EXPECT_FALSE(r.cell(QStringLiteral("G3")).bold);
    EXPECT_EQ(r.cell(QStringLiteral("H3")).left, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("C3")).left, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("C3")).top, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("C3")).bottom, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("H2")).right, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("I1")).left, QStringLiteral("thin"));
    EXPECT_EQ(r.cell(QStringLiteral("D4")).horizontal, QStringLiteral("center"));

    // Neither the stored hash nor a password stored in the clear appears anywhere in the file.
    QString err;
    // Reads every part of the saved file matching "*" into one text for the checks below.
    const QString everything = XlsxReader::part(QDir(tmp.dir.path()).filePath(QStringLiteral("report.xlsx")),
                                                QStringLiteral("*"), &err);
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    // irina's login is found, so the text holds the sheet's strings and the two absence checks
    // carry weight.
    EXPECT_TRUE(everything.contains(QStringLiteral("irina")));
    EXPECT_FALSE(everything.contains(QStringLiteral("argon2id")));
    EXPECT_FALSE(everything.contains(QStringLiteral("открытый-пароль")));
}

TEST(AdministratorListReport, AnEmptyTableGivesTheHeaderAloneOutlined) {
    TempDatabase tmp;
    // The pickers, disabled for a list, may hold a period backwards: a list ignores them.
    ReportRequest request = kind(kAdministrators);
    request.first = Date::fromDmy(6, 3, 2026);
    request.last = Date::fromDmy(5, 3, 2026);
    const XlsxReader r = buildAndRead(tmp, request);
    // Only the header row: heavy lines above and below, with row 2 empty.
    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(r.cell(cellName(1, c)).top, QStringLiteral("medium")) << c;
        EXPECT_EQ(r.cell(cellName(1, c)).bottom, QStringLiteral("medium")) << c;
        EXPECT_TRUE(r.text(cellName(2, c)).isEmpty()) << c;
    }
    EXPECT_EQ(r.cell(QStringLiteral("A1")).left, QStringLiteral("medium"));
    EXPECT_EQ(r.cell(QStringLiteral("H1")).right, QStringLiteral("medium"));
}
