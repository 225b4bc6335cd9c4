/*
 * Checks what postSale stores when a prepared sale is posted, once on each engine of the
 * parameterised suite. The things checked are the header row in "Продажи", one row in
 * "СоставПродаж" per basket line, goods movements, stock and sold counts, the client's spent
 * total, the pass balance, the bed's working minutes and the cancellation record. The run state in
 * ctx is checked as well: the pending board command and the bed's busy, minutes and cancel flags.
 * Each test builds data through the fixture helpers, then opens, fills and posts a sale, and reads
 * tables back as '|'-joined rows. The failure test makes each write step fail in turn and requires
 * the database, the basket and the run state to come out unchanged.
 */
#include "sales/SalePosting.h"

#include "core/Decimal.h"
#include "core/Table.h"

#include "PostingFixture.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace helvant;

namespace {

// Gives TEST_P and INSTANTIATE_TEST_SUITE_P a suite type; the engine comes from the test
// parameter.
class SalePostingTest : public PostingFixture {};

// Header columns in the order in which rows() joins them for the expected strings below.
const QStringList headerFields = {QStringLiteral("№Продажи"),     QStringLiteral("№Клиента"),
                                  QStringLiteral("Дата"),         QStringLiteral("Время"),
                                  QStringLiteral("Клиент"),       QStringLiteral("Итог"),
                                  QStringLiteral("Скидка"),       QStringLiteral("СписаноСАб"),
                                  QStringLiteral("СпособОплаты"), QStringLiteral("Администратор")};
// Columns of a sale line, in their joined order.
const QStringList lineFields = {QStringLiteral("№Продажи"),     QStringLiteral("Код"),
                                QStringLiteral("Наименование"), QStringLiteral("Количество"),
                                QStringLiteral("Цена"),         QStringLiteral("СоСкидкой"),
                                QStringLiteral("Сумма")};

TEST_P(SalePostingTest, GoodsOnlyStoresLinesMovementsAndStockButNoSession) {
    // A board is present, yet a sale with no minutes must queue no command and mark no bed, as the
    // end of the test checks.
    ctx.boardPresent = true;
    const qint64 client = addClient("Белова", "", "100");
    addGoods("Кремы", "Крем", "100", false, true);
    addGoods("Кремы", "Масло", "40", false, false);
    addGoods("Кремы", "Снятый", "5", false, true);
    setLampMinutes(1, "30");
    openSale();
    sale.addGoods(goodsItem("Крем"));
    sale.addGoods(goodsItem("Крем"));
    // Measured goods take a comma-decimal quantity: 1,5 at 40 makes a line sum of 60.
    sale.addMeasured(goodsItem("Масло"), u("1,5"));
    sale.addGoods(goodsItem("Снятый"));
    // An article taken off the catalogue while in the basket is still sold and logged.
    db().exec(u("DELETE FROM \"Список товаров\" WHERE \"Наименование\" = ?"), {u("Снятый")});

    const PostedSale posted = postSale(ctx, sale);

    const QString label = sale.clientLabel();
    // Total 265 = 2×100 + 1,5×40 + 5; the session line at 0 minutes adds nothing. The stored time
    // begins with a space.
    EXPECT_EQ(
        rows(u("Продажи"), headerFields),
        QStringList{
            u("1|%1|16.12.2026| 10:00:00|%2|265|0|0|Наличные|Старший администратор").arg(client).arg(label)});
    // The session line comes first with code 0 and bed 1's name even at zero minutes; the goods
    // follow, numbered 1 to 3 in the order added, with Крем's two adds merged into quantity 2.
    EXPECT_EQ(rows(u("СоставПродаж"), lineFields),
              (QStringList{u("1|0|Загар в солярии №1|0|0|-|0"), u("1|1|Крем|2|100|-|200"),
                           u("1|2|Масло|1,5|40|-|60"), u("1|3|Снятый|1|5|-|5")}));
    EXPECT_EQ(rows(u("ДвижениеТоваров"), {u("Действие"), u("Код"), u("Наименование"), u("Количество"),
                                          u("Дата"), u("Администратор")}),
              (QStringList{u("Продажа|1|Крем|2|16.12.2026|Старший администратор"),
                           u("Продажа|2|Масло|1,5|16.12.2026|Старший администратор"),
                           u("Продажа|3|Снятый|1|16.12.2026|Старший администратор")}));
    // Снятый no longer has a row, so only two articles remain: 10−2 = 8 and 10−1,5 = 8,5, with the
    // sold counts matching.
    EXPECT_EQ(rows(u("Список товаров"), {u("Наименование"), u("В_наличии"), u("Продано")}),
              (QStringList{u("Крем|8|2"), u("Масло|8,5|1,5")}));
    // Bed 1's record names the client and sale 1, but its sum and minutes are 0 because no session
    // was sold.
    EXPECT_EQ(rows(u("ИнформацияДляСброса"), {u("Клиент"), u("Дата"), u("Продажа"), u("Сумма"), u("Минуты")},
                   u("\"№\" = 1")),
              QStringList{label + u("|16.12.2026|1|0|0")});
    // Spent rises from 100 by the whole total of 265, giving 365.
    EXPECT_EQ(value(u("Клиенты"), u("Потрачено"), u("\"№\" = ?"), {client}), u("365"));
    // Bed 1's lamp counter stays at 30 because no minutes were sold.
    EXPECT_EQ(
        rows(u("Настойки соляриев"), {u("Время работы ламп мин"), u("Время работы ламп")}, u("\"№\" = 1")),
        QStringList{u("30|0")});

    EXPECT_EQ(posted.minutes, 0);
    EXPECT_TRUE(ctx.pendingCommand.isEmpty());
    EXPECT_FALSE(ctx.bedBusy[1]);
    EXPECT_FALSE(ctx.bedCancelAllowed[1]);
}

// Each case deletes all passes, re-adds pass 777 with 30 minutes and gives it to a new client, so
// the cases do not affect each other.
TEST_P(SalePostingTest, MinutesFromAPassLowerItsBalanceAndAUsedUpPassIsDetached) {
    const struct {
        const char* minutes;
        const char* left;
        const char* clientPass;
        const char* why;
    } cases[] = {
        {"20", "10", "777", "10 minutes stay on the pass"},
        {"30", "0", "", "the used-up pass keeps its row and leaves the client"},
    };
    for (const auto& c : cases) {
        db().exec(u("DELETE FROM \"Абонементы\""));
        addPass("777", "30", "1,2,3", "16.12.2026");
        const qint64 client = addClient("Орлова", "", "0", "777");
        openSale();
        // setMinutesText reports whether the text was taken; a refusal here would make the rest of
        // the case meaningless.
        ASSERT_TRUE(sale.setMinutesText(u(c.minutes)));
        postSale(ctx, sale);
        EXPECT_EQ(value(u("Продажи"), u("СписаноСАб"), u("\"№Клиента\" = ?"), {client}), u(c.minutes))
            << c.why;
        // Minutes paid from a pass cost nothing, so the total is 0.
        EXPECT_EQ(value(u("Продажи"), u("Итог"), u("\"№Клиента\" = ?"), {client}), u("0")) << c.why;
        EXPECT_EQ(rows(u("Абонементы"), {u("Остаток")}), QStringList{u(c.left)}) << c.why;
        // The client's pass number is cleared only when the balance reaches 0; the pass row itself
        // stays, with Остаток 0.
        EXPECT_EQ(value(u("Клиенты"), u("№_абон"), u("\"№\" = ?"), {client}), u(c.clientPass)) << c.why;
        EXPECT_EQ(value(u("ИнформацияДляСброса"), u("Минуты"), u("\"№\" = 1"), {}), u(c.minutes)) << c.why;
    }
}

TEST_P(SalePostingTest, ANewPassPaysTheSessionSoldWithIt) {
    const qint64 client = addClient("Гусева");
    addCatalogueType("2", "Сотня", "100", "1,2", "1500", "Нет");
    addPassType("2", "4");
    openSale();
    sale.setMinutesText(u("10"));
    stagePass("4242", "2", "100", "1,2");
    // Once staged, the pass enters the basket through passAdded, and the 10 sold minutes are
    // charged to it, so the total is the pass price alone.
    sale.passAdded();
    ASSERT_EQ(sale.total(), Decimal(1500));

    postSale(ctx, sale);

    // The issue moment is the clock's date and time; the validity date is copied from the staged
    // row.
    EXPECT_EQ(rows(u("Абонементы"), {u("№Абонемента"), u("№Типа"), u("КоличествоМинут"), u("Остаток"),
                                     u("Солярий"), u("Дата выдачи"), u("ДействуетДо")}),
              QStringList{u("4242|2|100|90|1,2|16.12.2026 10:00:00|16.03.2027")});
    EXPECT_EQ(value(u("Клиенты"), u("№_абон"), u("\"№\" = ?"), {client}), u("4242"));
    EXPECT_EQ(value(u("Клиенты"), u("Потрачено"), u("\"№\" = ?"), {client}), u("1500"));
    // One pass was issued, so the type's issued count goes up by one.
    EXPECT_EQ(rows(u("Типы абонементов"), {u("Выдано, шт")}), QStringList{u("5")});
    EXPECT_EQ(rows(u("Продажи"), {u("Итог"), u("СписаноСАб")}), QStringList{u("1500|10")});
    // The pass line is code A2, quantity 1, at its price. The session line sums to 0 because its
    // minutes came off the new pass, which is stored with 100−10 = 90.
    EXPECT_EQ(rows(u("СоставПродаж"), {u("Код"), u("Количество"), u("Сумма")}),
              (QStringList{u("0|0|0"), u("A2|1|1500")}));
    EXPECT_TRUE(rows(u("ДвижениеТоваров"), {u("Код")}).isEmpty()) << "a pass is no goods movement";
}

// Sale numbers restart at 1 on a new day. The time follows a leading space, and its hour is not
// padded, so 9:05:07 stays short while 18:30:00 fills the field.
TEST_P(SalePostingTest, SaleNumbersRunThroughTheDayAndTheTimeHasNoLeadingZero) {
    addClient("Юдина");
    addGoods("Кремы", "Крем", "100", false, true);
    const auto sell = [&] {
        openSale();
        sale.addGoods(goodsItem("Крем"));
        postSale(ctx, sale);
    };
    data.clock.set(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7)));
    sell();
    data.clock.set(QDateTime(QDate(2026, 12, 16), QTime(18, 30, 0)));
    sell();
    data.clock.set(QDateTime(QDate(2026, 12, 17), QTime(9, 0, 0)));
    sell();
    EXPECT_EQ(
        rows(u("Продажи"), {u("№Продажи"), u("Дата"), u("Время")}),
        (QStringList{u("1|16.12.2026| 9:05:07"), u("2|16.12.2026| 18:30:00"), u("1|17.12.2026| 9:00:00")}));
    EXPECT_EQ(rows(u("СоставПродаж"), {u("№Продажи"), u("Время")}, u("\"Код\" = '1'")),
              (QStringList{u("1| 9:05:07"), u("2| 18:30:00"), u("1| 9:00:00")}));
    // Goods movements carry the same date and time as the sale that made them.
    EXPECT_EQ(rows(u("ДвижениеТоваров"), {u("Дата"), u("Время")}).value(0), u("16.12.2026| 9:05:07"));
}

TEST_P(SalePostingTest, ASessionCountsTheBedsMinutesAndLoadsTheBoard) {
    const struct {
        bool board;
        const char* command; // 20 minutes on bed 3, three minutes of cooling
    } cases[] = {{true, "70300000001200180"}, {false, ""}};
    for (const auto& c : cases) {
        ctx.boardPresent = c.board;
        // ctx lives across the loop, so the run state from the previous case is cleared by hand.
        ctx.bedBusy = {};
        ctx.bedMinutes = {};
        ctx.bedCancelAllowed = {};
        ctx.pendingCommand.clear();
        // Bed 3 starts at 5990 minutes; 20 sold minutes bring both its lamp counter and its bed
        // counter to 6010.
        setLampMinutes(3, "5990");
        addClient("Зайцева");
        openSale();
        sale.chooseBed(3);
        sale.setMinutesText(u("20"));
        const PostedSale posted = postSale(ctx, sale);
        EXPECT_EQ(rows(u("Настойки соляриев"),
                       {u("Время работы ламп мин"), u("Время работы ламп"), u("Время работы солярия мин"),
                        u("Время работы солярия")},
                       u("\"№\" = 3")),
                  QStringList{u("6010|100|6010|100")});
        EXPECT_EQ(posted.bed, 3);
        EXPECT_EQ(posted.clientLabel, sale.clientLabel());
        // Without a board no command is queued and the bed is not marked busy, but the sold
        // minutes and the cancel permission are still recorded.
        EXPECT_EQ(ctx.pendingCommand.peek(), u(c.command));
        EXPECT_EQ(ctx.bedBusy[3], c.board);
        EXPECT_EQ(ctx.bedMinutes[3], 20) << "the sold minutes, with or without a board";
        EXPECT_TRUE(ctx.bedCancelAllowed[3]);
        // The cancellation sum is 300 = 20 minutes × 15.
        EXPECT_EQ(value(u("ИнформацияДляСброса"), u("Сумма"), u("\"№\" = 3"), {}), u("300"));
    }
}

// A full sale is set up: minutes charged to a new pass, a cream and a session on bed 3. The loop
// then makes each table's write fail in turn.
TEST_P(SalePostingTest, AFailingStepLeavesTheDatabaseTheRunStateAndTheBasketAsBefore) {
    const struct {
        const char* table;
        const char* event;
        const char* step;
    } cases[] = {
        {"ИнформацияДляСброса", "UPDATE", "the cancellation record"},
        {"Клиенты", "UPDATE", "the client's spent total"},
        {"Абонементы", "INSERT", "the new pass"},
        {"Типы абонементов", "UPDATE", "the count of issued passes"},
        {"Абонементы", "UPDATE", "the pass deduction"},
        {"Продажи", "INSERT", "the sale header"},
        {"СоставПродаж", "INSERT", "the sale lines"},
        {"ДвижениеТоваров", "INSERT", "the goods movement"},
        {"Список товаров", "UPDATE", "the stock"},
        {"Настойки соляриев", "UPDATE", "the bed's working minutes"},
    };
    ctx.boardPresent = true;
    addClient("Соколова", "", "50");
    addGoods("Кремы", "Крем", "100", false, true);
    addCatalogueType("2", "Сотня", "100", "1,2,3", "1500", "Нет");
    addPassType("2", "4");
    openSale();
    sale.setMinutesText(u("10"));
    sale.addGoods(goodsItem("Крем"));
    stagePass("4242", "2", "100", "1,2,3");
    sale.passAdded();
    sale.chooseBed(3);
    const QList<QStringList> basket = basketLines();
    // Three basket lines: the session, the cream and the pass.
    ASSERT_EQ(basket.size(), 3);

    for (const auto& c : cases) {
        addFault(u(c.table), u(c.event));
        const QStringList before = snapshot();
        try {
            postSale(ctx, sale);
            ADD_FAILURE() << "posted in spite of a failing " << c.step;
        } catch (const DataError& e) {
            EXPECT_TRUE(e.text().contains(u("отказ записи"))) << c.step << ": " << e.text().toStdString();
        }
        removeFault(u(c.table));
        // Nothing of the failed post may remain: every table, the basket rows and bed 3's run
        // state all match their earlier state.
        EXPECT_EQ(snapshot(), before) << c.step;
        EXPECT_EQ(basketLines(), basket) << c.step;
        EXPECT_TRUE(ctx.pendingCommand.isEmpty()) << c.step;
        EXPECT_FALSE(ctx.bedBusy[3] || ctx.bedCancelAllowed[3] || ctx.bedMinutes[3] != 0) << c.step;
    }

    // The same sale goes through once nothing refuses it.
    postSale(ctx, sale);
    // With no fault left, the same sale stores 1600 = pass 1500 + cream 100, and the 10 minutes
    // leave the new pass at 90.
    EXPECT_EQ(rows(u("Продажи"), {u("Итог")}), QStringList{u("1600")});
    EXPECT_EQ(rows(u("Абонементы"), {u("Остаток")}), QStringList{u("90")});
    // A board command is queued only by this successful post.
    EXPECT_EQ(ctx.pendingCommand.peek(), u("70300000000600180"));
}

// Runs every TEST_P above once per engine; EngineName gives each instance its readable suffix.
INSTANTIATE_TEST_SUITE_P(Engines, SalePostingTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName());

} // namespace
