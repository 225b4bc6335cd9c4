/*
 * Tests GoodsReturn without any widgets, over sales stored by ReturnFixture. GoodsReturn keeps a
 * sales cursor and a lines cursor. listSales fills the sales from the by-date and all-clients
 * settings and the shared clients cursor, and the lines follow the current sale, with listLines
 * choosing the first line that can still be returned. payout gives the money for an amount, or
 * nullopt when the return would be refused. returnGoods changes the line and then the sale header:
 * it gives false on refusal and throws DataError when storing fails. Snapshots taken before and
 * after show that refusals and failures leave the data as it was.
 */
#include "shop/GoodsReturn.h"

#include "core/DataError.h"
#include "core/SharedTables.h"

#include "ReturnFixture.h"

#include <optional>

using namespace helvant;

namespace {

namespace S = SaleTables;

class GoodsReturnTest : public ReturnFixture {
protected:
    // Client 5's sale of today: the session line, 3 creams for 450 and a lotion for 100.
    void addCreamSale() {
        // The session line holds 0 pieces and sum 0; the total is 550 = 450 + 100.
        addSale("1", "16.12.2026", "5", "550",
                {{"0", "Сеанс", "0", "0"}, {"12", "Крем", "3", "450"}, {"14", "Лосьон", "1", "100"}});
    }

    // Opens the sale and stands on the line with the code.
    void standOnLine(const char* code) {
        // listSales also fills the lines; locate then moves the lines cursor onto the wanted code.
        ret.listSales();
        ASSERT_TRUE(ret.lines().locate(S::code, u(code)));
    }

    // Reads only the first sales row, so it is meant for tests that store one sale.
    QString total() { return rows(S::sales, {S::total}).value(0); }

    // Built from the fixture's ctx, which as a base member already exists.
    GoodsReturn ret{ctx};
};

TEST_F(GoodsReturnTest, ReturningOnePieceTakesItsShareOffTheLineAndTheSale) {
    addCreamSale();
    // A stock row for the cream with 7 in stock, to show that the return leaves it alone.
    Table goods(db(), u("Список товаров"));
    goods.insert();
    goods.setField(u("Код"), u("12"));
    goods.setField(u("Наименование"), u("Крем"));
    goods.setField(u("В_наличии"), u("7"));
    goods.post();
    standOnLine("12");
    // The clock moves to 17.12.2026 9:05:03, and the note shows this time with the hour unpadded.
    data.clock.set(QDateTime(QDate(2026, 12, 17), QTime(9, 5, 3)));
    // The current admin's name ends the note.
    ctx.currentAdmin = u("Ольга");

    // payout only computes the figure: 450 / 3 × 1 = 150.
    EXPECT_EQ(ret.payout(u("1"), u("Брак")), Decimal(150));
    ASSERT_TRUE(ret.returnGoods(u("1"), u("Брак")));

    // Only the cream line changes, to 2 pieces, 300 and a note. The session and lotion lines stay
    // as stored.
    EXPECT_EQ(rows(S::lines, {S::code, S::quantity, S::sum, S::note}),
              (QStringList{u("0|0|0|"),
                           u("12|2|300|17.12.2026 9:05:03, возвращено 1 из 3 (150 450 р.), Брак, Ольга"),
                           u("14|1|100|")}));
    // The total becomes 550 − 150 = 400.
    EXPECT_EQ(total(), u("400"));
    // The goods don't go back into stock and no movement is logged.
    EXPECT_EQ(rows(u("Список товаров"), {u("В_наличии")}), QStringList{u("7")});
    EXPECT_TRUE(rows(u("ДвижениеТоваров"), {u("Код")}).isEmpty());
}

// What "Выдать" shows for an amount, and what the line keeps after the return.
TEST_F(GoodsReturnTest, TheMoneyGivenBackIsShownWholeAndTheLineIsCutToKopecks) {
    struct Case {
        const char* quantity;
        const char* sum;
        const char* amount;
        const char* shown;
        const char* quantityLeft;
        const char* sumLeft;
        const char* why;
    };
    // In the dot case, 99,99 / 4 × 1.5 = 37,49625 is shown in full, 99,99 − 37,49625 = 62,49375 is
    // cut to 62,49, and 4 − 1.5 leaves 2,5. In the weighed case, 250 / 2,5 × 0,5 = 50.
    const Case cases[] = {
        {"3", "450", "1", "150", "2", "300", "an even share"},
        {"3", "100", "1", "33,3333333333333", "2", "66,66", "a third: shown to 15 digits, the line cut"},
        {"3", "100", "2", "66,6666666666667", "1", "33,33", "two thirds: the shown figure is what is taken"},
        {"3", "100", "3", "100", "0", "0", "the whole line"},
        {"2,5", "250", "0,5", "50", "2", "200", "a weighed article returns a part"},
        {"4", "99,99", "1.5", "37,49625", "2,5", "62,49", "a dot as the decimal separator"},
    };
    int sale = 0;
    for (const Case& c : cases) {
        // Each case gets its own sale number, so the located sale is the one just stored.
        const QByteArray number = QByteArray::number(++sale);
        addSale(number.constData(), "16.12.2026", "5", c.sum, {{"12", "Крем", c.quantity, c.sum}});
        ret.listSales();
        ASSERT_TRUE(ret.sales().locate(S::number, QString::fromLatin1(number))) << c.why;
        // locate moved only the sales cursor, so the lines are refilled for that sale.
        ret.listLines();
        const auto shown = ret.payout(u(c.amount), u("Брак"));
        ASSERT_TRUE(shown) << c.why;
        EXPECT_EQ(formatAmount(*shown), u(c.shown)) << c.why;
        ASSERT_TRUE(ret.returnGoods(u(c.amount), u("Брак"))) << c.why;
        EXPECT_EQ(ret.lines().field(S::quantity), u(c.quantityLeft)) << c.why;
        EXPECT_EQ(ret.lines().field(S::sum), u(c.sumLeft)) << c.why;
        // The sale holds this one line, so its total ends equal to the sum left on the line.
        EXPECT_EQ(ret.sales().field(S::total), u(c.sumLeft)) << c.why;
        // The note records the shown payout and the line's sum from before the return.
        EXPECT_TRUE(ret.lines().field(S::note).contains(u(" (") + u(c.shown) + u(" ") + u(c.sum) + u(" р.)")))
            << c.why;
    }
}

TEST_F(GoodsReturnTest, TheCheckRefusesWhatCannotBeReturned) {
    addSale("1", "16.12.2026", "5", "450", {{"12", "Крем", "3", "450"}});
    // This sale's only line has nothing left to return.
    addSale("2", "16.12.2026", "5", "0", {{"12", "Крем", "0", "0", "возвращено раньше"}});
    struct Case {
        const char* sale;
        const char* amount;
        const char* reason;
        const char* why;
    };
    // Every case must be refused by both payout and returnGoods and must leave every table
    // unchanged.
    const Case cases[] = {
        {"1", "abc", "Брак", "not a number"},
        {"1", "", "Брак", "no amount"},
        {"1", "4", "Брак", "more than was bought"},
        {"1", "3,01", "Брак", "a little more than was bought"},
        {"1", "0", "Брак", "nothing to return"},
        {"1", "-1", "Брак", "a negative amount would add to the line"},
        {"1", "0,000001", "Брак", "finer than a gram"},
        {"1", "1e0", "Брак", "an exponent is not typed"},
        {"1", "1", "", "no reason"},
        {"1", "1", "   ", "a blank reason"},
        {"2", "1", "Брак", "the line was returned in full"},
    };
    for (const Case& c : cases) {
        ret.listSales();
        ASSERT_TRUE(ret.sales().locate(S::number, u(c.sale))) << c.why;
        ret.listLines();
        // Taken after listLines, so only what the return itself would write could differ.
        const QStringList before = snapshot();
        EXPECT_EQ(ret.payout(u(c.amount), u(c.reason)), std::nullopt) << c.why;
        EXPECT_FALSE(ret.returnGoods(u(c.amount), u(c.reason))) << c.why;
        EXPECT_EQ(snapshot(), before) << c.why;
    }
}

TEST_F(GoodsReturnTest, AFullyReturnedLineCannotBeReturnedAgain) {
    addCreamSale();
    standOnLine("12");
    // Returning 3 of 3 takes the line to 0 and 0, and the total to 550 − 450 = 100.
    ASSERT_TRUE(ret.returnGoods(u("3"), u("Не подошёл")));
    EXPECT_EQ(ret.lines().field(S::quantity), u("0"));
    EXPECT_EQ(ret.lines().field(S::sum), u("0"));
    EXPECT_EQ(total(), u("100"));

    const QStringList before = snapshot();
    ret.listLines(); // chosen again: the lines with nothing left are passed over
    EXPECT_EQ(ret.lines().field(S::code), u("14"));
    // Even when the cursor is moved back onto the emptied line by hand, the return is still
    // refused.
    ASSERT_TRUE(ret.lines().locate(S::code, u("12")));
    EXPECT_EQ(ret.payout(u("1"), u("Ещё раз")), std::nullopt);
    EXPECT_FALSE(ret.returnGoods(u("1"), u("Ещё раз")));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GoodsReturnTest, AFailedReturnLeavesTheSaleAsItWas) {
    addCreamSale();
    standOnLine("12");
    // The line is written first, so a refused header shows whether the line is taken back too.
    db().exec(
        u("CREATE TRIGGER fault BEFORE UPDATE ON \"Продажи\" BEGIN SELECT RAISE(ABORT, 'отказ записи'); "
          "END"));
    const QStringList before = snapshot();
    // A DataError is expected; reaching the next line means the header write went through.
    try {
        ret.returnGoods(u("1"), u("Брак"));
        ADD_FAILURE() << "returned in spite of a refused sale header";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.text().contains(u("отказ записи"))) << e.text().toStdString();
    }
    db().exec(u("DROP TRIGGER fault"));
    // Equal snapshots mean the line update was undone together with the refused header.
    EXPECT_EQ(snapshot(), before);
    // The cursors show the stored line and can go on.
    EXPECT_EQ(ret.lines().state(), Table::State::Browse);
    EXPECT_EQ(ret.sales().state(), Table::State::Browse);
    EXPECT_EQ(ret.lines().field(S::quantity), u("3"));
    EXPECT_EQ(ret.lines().field(S::note), QString());
    // Once the trigger is gone the same return succeeds, giving 550 − 150 = 400.
    ASSERT_TRUE(ret.returnGoods(u("1"), u("Брак")));
    EXPECT_EQ(total(), u("400"));
}

TEST_F(GoodsReturnTest, LinesBelongToTheSaleOfTheirNumberAndDayAndTheFirstReturnableLineIsChosen) {
    addSale("1", "15.12.2026", "5", "70", {{"0", "Сеанс", "7", "70"}});
    // The session was refunded in full, the cream partly returned: both carry notes, and the
    // cream can still be returned.
    addSale("1", "16.12.2026", "5", "400",
            {{"0", "Сеанс", "10", "0", "сброшено"},
             {"12", "Крем", "2", "300", "возвращено 1 из 3"},
             {"14", "Лосьон", "1", "100"}});
    // Ticks the date; the day is the clock's 16.12.2026.
    ret.setByDate(true);
    ret.listSales();
    // Four lines are stored, but only the three with the 16th's date and number 1 are listed.
    EXPECT_EQ(rows(S::lines, {S::code}).size(), 4);
    EXPECT_EQ(ret.lines().recordCount(), 3);
    // The session line has sum 0 and is passed over, so the cream is chosen even though it carries
    // a note.
    EXPECT_EQ(ret.lines().field(S::code), u("12"));
    const GoodsReturn::Panel p = ret.panel();
    EXPECT_EQ(p.client, u("5. Соколова А. И."));
    EXPECT_EQ(p.saleNumber, u("1"));
    EXPECT_EQ(p.code, u("12"));
    EXPECT_EQ(p.name, u("Крем"));
    EXPECT_EQ(p.quantity, u("2"));
    EXPECT_EQ(p.sum, u("300"));

    // One day back is the 15th: the other sale numbered 1, with its single line.
    ret.priorDay();
    EXPECT_EQ(ret.lines().recordCount(), 1);
    EXPECT_EQ(ret.lines().field(S::sum), u("70"));

    // A day without sales lists no lines and offers nothing to return.
    ret.priorDay();
    // The 14th has no sale, so both cursors stand at eof and the panel's fields are empty.
    EXPECT_TRUE(ret.sales().eof());
    EXPECT_TRUE(ret.lines().eof());
    EXPECT_EQ(ret.panel().saleNumber, QString());
    EXPECT_EQ(ret.payout(u("1"), u("Брак")), std::nullopt);
    EXPECT_FALSE(ret.returnGoods(u("1"), u("Брак")));
}

class SalesListTest : public GoodsReturnTest {
protected:
    // Client 5 has sales on the 15th, 16th and 17th. Client 6 has one sale on the 16th, under the
    // number 1 that client 5 uses on the other days.
    void SetUp() override {
        Table clients(db(), ClientTable::name);
        for (const char* n : {"5", "6"}) {
            clients.insert();
            clients.setField(ClientTable::number, u(n));
            clients.setField(ClientTable::surname, u("Клиент ") + u(n));
            clients.post();
        }
        addSale("1", "15.12.2026", "5", "10", {{"0", "Сеанс", "1", "10"}});
        addSale("1", "16.12.2026", "6", "20", {{"0", "Сеанс", "2", "20"}});
        addSale("2", "16.12.2026", "5", "30", {{"0", "Сеанс", "3", "30"}});
        addSale("1", "17.12.2026", "5", "40", {{"0", "Сеанс", "4", "40"}});
    }

    // The listed sales as "number date".
    QStringList listed() {
        QStringList out;
        for (ret.sales().first(); !ret.sales().eof(); ret.sales().next())
            out << ret.sales().field(S::number) + QLatin1Char(' ') + ret.sales().field(S::date);
        // Puts the cursor back on the first sale, where listSales left it, so later checks read
        // the row the lines follow.
        ret.sales().first();
        return out;
    }
};

TEST_F(SalesListTest, TheTwoTicksChooseTheSales) {
    // The shared clients cursor decides whose sales count while AllClients is off.
    ASSERT_TRUE(ctx.clients.locate(ClientTable::number, u("5")));
    struct Case {
        bool byDate;
        bool allClients;
        QStringList sales;
    };
    // The cases are: every sale; client 5 on any day; all clients on the 16th; client 5 on the
    // 16th.
    const Case cases[] = {
        {false, true, {u("1 15.12.2026"), u("1 16.12.2026"), u("2 16.12.2026"), u("1 17.12.2026")}},
        {false, false, {u("1 15.12.2026"), u("2 16.12.2026"), u("1 17.12.2026")}},
        {true, true, {u("1 16.12.2026"), u("2 16.12.2026")}},
        {true, false, {u("2 16.12.2026")}},
    };
    for (const Case& c : cases) {
        ret.setByDate(c.byDate);
        ret.setAllClients(c.allClients);
        ret.listSales();
        EXPECT_EQ(listed(), c.sales) << "by date " << c.byDate << ", all clients " << c.allClients;
        // The lines follow the first listed sale.
        EXPECT_EQ(ret.lines().field(S::date), ret.sales().field(S::date));
    }

    // Another client chosen in the shared list lists his sales.
    ASSERT_TRUE(ctx.clients.locate(ClientTable::number, u("6")));
    ret.setByDate(false);
    ret.setAllClients(false);
    ret.listSales();
    EXPECT_EQ(listed(), QStringList{u("1 16.12.2026")});
    EXPECT_EQ(ret.lines().field(S::sum), u("20"));

    // With no client to choose (a search that finds nobody) one client's sales are none.
    ctx.clients.setFilter(Filter::equal(ClientTable::surname, u("Никто")));
    ret.listSales();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(ret.lines().eof());
}

TEST_F(SalesListTest, TheDateButtonsMoveTheDayAndListWhateverTheTickSays) {
    // The day starts at the clock's date.
    EXPECT_EQ(ret.day().text(), u("16.12.2026"));
    // "Выбрать дату" off, "Все клиенты" on: the day moves, the list stays on all sales.
    ret.nextDay();
    EXPECT_EQ(ret.day().text(), u("17.12.2026"));
    // With byDate off the day moves, but all 4 sales stay listed.
    EXPECT_EQ(listed().size(), 4);

    ret.setByDate(true);
    ret.setDay(Date::fromDmy(31, 12, 2026));
    ret.nextDay();
    // The year rolls over, and the day and month are printed with two digits.
    EXPECT_EQ(ret.day().text(), u("01.01.2027"));
    EXPECT_TRUE(listed().isEmpty());
    // today() goes back to the clock's day, 16.12.2026, and lists its two sales.
    ret.today();
    EXPECT_EQ(listed(), (QStringList{u("1 16.12.2026"), u("2 16.12.2026")}));
    ret.priorDay();
    EXPECT_EQ(listed(), QStringList{u("1 15.12.2026")});
}

} // namespace
