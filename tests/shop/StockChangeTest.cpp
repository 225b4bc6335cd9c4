/*
 * Checks StockChange against one seeded article "Крем" in the group "Кремы" with 7 in stock, a
 * fixed clock and a current administrator. apply() is expected to set the stock and append one
 * movement row for each accepted change, and to throw NumberFormatError or DataError with nothing
 * written when the input is refused. amountFor, amountOf and preview are checked as the helpers
 * behind the change dialog's amount field and its predicted-stock text. Each test reads the log
 * and the stock back through the fixture's rows().
 */
#include "shop/StockChange.h"

#include "core/DataError.h"
#include "shop/GoodsMovements.h"

#include "ShopFixture.h"
#include "support/Printers.h"

using namespace helvant;

namespace {

class StockChangeTest : public ShopFixture {
protected:
    // The group must exist before the article that names it; the returned code is kept for apply()
    // and for the expected log rows, and the fixed clock gives every logged row the same date and
    // time.
    void SetUp() override {
        addGroup("Кремы");
        code = addArticle("Кремы", "Крем", "7");
        ctx.currentAdmin = u("Иванова");
        data.clock.set(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 3)));
        select("Крем");
    }
    // Log columns in stored order, joined by '|': date, time, code, name, quantity, action,
    // administrator.
    QStringList movements() {
        return rows(u("ДвижениеТоваров"), {u("Дата"), u("Время"), u("Код"), u("Наименование"),
                                           u("Количество"), u("Действие"), u("Администратор")});
    }
    // Stock of the first goods row; value(0) yields an empty string if the table has no row.
    QString stock() { return rows(ShopTables::goods, {ShopTables::Goods::inStock}).value(0); }

    // Code of the seeded article, as addArticle returned it.
    QString code;
};

using Action = StockChange::Action;

// The stock starts at 7 and each case builds on the last one: 7+3=10, 10−12,5=−2,5, a recount to
// 5, then 5−0,5=4,5. The log keeps the amount trimmed but otherwise as typed, so "0.5" is logged
// while the stock is written with a comma.
TEST_F(StockChangeTest, EachActionSetsTheStockAndLogsTheAmountAsTyped) {
    const struct {
        Action action;
        const char* amount;
        const char* stock;
        const char* logged;
    } cases[] = {
        {Action::BringIn, "3", "10", "3"},
        {Action::WriteOff, "12,5", "-2,5", "12,5"}, // the stock may go below 0
        {Action::Recount, "5", "5", "5"},           // the new stock, never the old one
        {Action::WriteOff, " 0.5 ", "4,5", "0.5"},  // stored in the system's form
    };
    QStringList expected;
    for (const auto& c : cases) {
        StockChange::apply(ctx, code, c.action, u(c.amount));
        EXPECT_EQ(stock(), u(c.stock)) << c.amount;
        // Each expected row carries the fixed date and the hour padded with a space, " 9:05:03",
        // and the action column holds actionText() of the case's action.
        expected << u("04.03.2026| 9:05:03|") + code + u("|Крем|") + u(c.logged) + QLatin1Char('|') +
                        StockChange::actionText(c.action) + u("|Иванова");
    }
    EXPECT_EQ(movements(), expected);
    EXPECT_EQ(StockChange::actionText(Action::Recount), u("Изменить количество"));
}

TEST_F(StockChangeTest, TheAmountFieldFollowsTheChoiceAndRefusesWhatIsNoQuantity) {
    // Only Recount starts the field at the current stock; bringing in and writing off start at
    // "10" whatever the stock is.
    EXPECT_EQ(StockChange::amountFor(Action::Recount, u("2,5")), u("2,5"));
    EXPECT_EQ(StockChange::amountFor(Action::BringIn, u("2,5")), u("10"));
    EXPECT_EQ(StockChange::amountFor(Action::WriteOff, u("2,5")), u("10"));
    // A sign is refused as in prices ("Внести -5" would take stock away), and so is a quantity
    // beyond what one change brings in or finer than a gram.
    for (const char* refused :
         {"0", "0,00", "-0", "", "abc", "1e3", "-5", "+5", "99999999999999999999", "100000", "0,0001"}) {
        // Each refused text also makes apply() throw, even for Recount, and the checks after the
        // loop show that none of the eleven tries changed the stock of 7 or logged a row.
        EXPECT_FALSE(StockChange::amountOf(u(refused))) << refused;
        EXPECT_THROW(StockChange::apply(ctx, code, Action::Recount, u(refused)), NumberFormatError)
            << refused;
    }
    EXPECT_EQ(stock(), u("7"));
    EXPECT_TRUE(movements().isEmpty());
}

// preview() returns the text under the amount and whether the change may go ahead: 3−5=−2 is
// allowed, 2,5+0,5=3, a recount ignores even "1E+20", one step past 999999999 in either direction
// is refused with the limit text, and a signed amount gets the quantity rule's text.
TEST_F(StockChangeTest, TheDialogSaysWhatTheStockWillBecome) {
    const struct {
        Action action;
        const char* stock;
        const char* amount;
        const char* shown;
        bool allowed;
    } cases[] = {
        {Action::WriteOff, "3", "5", "Станет в наличии: -2 шт.", true}, // more than the stock stays allowed
        {Action::BringIn, "2,5", "0,5", "Станет в наличии: 3 шт.", true},
        {Action::Recount, "1E+20", "4", "Станет в наличии: 4 шт.", true},
        {Action::BringIn, "999999999", "1", "В наличии не может быть больше 999999999 шт.", false},
        {Action::WriteOff, "-999999999", "1", "В наличии не может быть больше 999999999 шт.", false},
        {Action::BringIn, "3", "-5", "Введите число от 0,001 до 99999, не больше 3 знаков после запятой",
         false},
    };
    for (const auto& c : cases) {
        const auto p = StockChange::preview(c.action, u(c.stock), u(c.amount));
        EXPECT_EQ(p.text, u(c.shown)) << c.stock << " " << c.amount;
        EXPECT_EQ(p.allowed, c.allowed) << c.stock << " " << c.amount;
    }
}

// Older versions stored a large stock as "1E+20": the article must still be counted, written off
// and deleted, and what is written back is plain.
TEST_F(StockChangeTest, AStockInExponentFormIsReadAndWrittenBackPlainly) {
    // "1E+20" is written straight into the goods row: adding 1 must fail on the stock limit
    // without logging, while a recount to 2 replaces it.
    ctx.goods.edit();
    ctx.goods.setField(ShopTables::Goods::inStock, u("1E+20"));
    ctx.goods.post();
    EXPECT_THROW(StockChange::apply(ctx, code, Action::BringIn, u("1")), NumberFormatError)
        << "past the stock limit";
    StockChange::apply(ctx, code, Action::Recount, u("2"));
    EXPECT_EQ(stock(), u("2"));
    // 1E-6 plus 1 is written out plainly as "1,000001", with a comma and no exponent; the two
    // logged rows are the recount and this bring-in.
    ctx.goods.edit();
    ctx.goods.setField(ShopTables::Goods::inStock, u("1E-6"));
    ctx.goods.post();
    StockChange::apply(ctx, code, Action::BringIn, u("1"));
    EXPECT_EQ(stock(), u("1,000001"));
    EXPECT_EQ(movements().size(), 2);
}

TEST_F(StockChangeTest, AStockThatIsNoNumberStopsBeforeAnythingIsWritten) {
    ctx.goods.edit();
    ctx.goods.setField(ShopTables::Goods::inStock, u("много"));
    ctx.goods.post();
    EXPECT_THROW(StockChange::apply(ctx, code, Action::BringIn, u("1")), NumberFormatError);
    // The unreadable stock is left exactly as it was, not reset to 0.
    EXPECT_EQ(stock(), u("много"));
    EXPECT_TRUE(movements().isEmpty());
}

TEST_F(StockChangeTest, ARefusedMovementLeavesTheStockAsItWas) {
    // A trigger aborts every insert into the movement table, so the log write fails; the stock
    // must still read 7 both in the table and after selecting the article again, and the goods
    // table must be back in Browse state rather than left in edit.
    db().exec(u("CREATE TRIGGER refuse_movement BEFORE INSERT ON \"ДвижениеТоваров\" "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(StockChange::apply(ctx, code, Action::BringIn, u("3")), DataError);
    EXPECT_EQ(stock(), u("7"));
    select("Крем");
    EXPECT_EQ(ctx.goods.field(ShopTables::Goods::inStock), u("7"));
    EXPECT_EQ(ctx.goods.state(), Table::State::Browse);
}

TEST_F(StockChangeTest, TheArticleIsFoundByItsCodeWhereverTheListStands) {
    // Масло is added while Крем stays selected, so writing off by Масло's code shows apply() finds
    // its article by code: Масло goes from 2,5 to 0 and Крем keeps 7.
    const QString oil = addArticle("Кремы", "Масло", "2,5");
    select("Крем");
    StockChange::apply(ctx, oil, Action::WriteOff, u("2,5"));
    EXPECT_EQ(rows(ShopTables::goods, {ShopTables::Goods::name, ShopTables::Goods::inStock}),
              (QStringList{u("Крем|7"), u("Масло|0")}));
    ASSERT_EQ(movements().size(), 1);
    EXPECT_TRUE(movements()[0].contains(oil + u("|Масло|2,5|Списать"))) << movements()[0].toStdString();

    // An article deleted meanwhile is refused with a message, and nothing is written.
    EXPECT_THROW(StockChange::apply(ctx, u("999"), Action::BringIn, u("1")), DataError);
    // Neither the unknown code nor the empty one writes a movement; the log still holds only
    // Масло's row.
    EXPECT_THROW(StockChange::apply(ctx, QString(), Action::BringIn, u("1")), DataError);
    EXPECT_EQ(movements().size(), 1);
}

TEST_F(StockChangeTest, SalesAndTheWarehouseWriteTheSameRecord) {
    // Posting a sale logs through the same append: one form of record for the reports.
    GoodsMovements::append(db(), data.clock, {GoodsMovements::sale, code, u("Крем"), u("2"), u("Иванова")});
    // A write-off of 2 follows a sale row of 2 appended directly; fields 0 to 4 (date, time, code,
    // name and quantity) must match, and the action column is left out of the comparison.
    StockChange::apply(ctx, code, Action::WriteOff, u("2"));
    const QStringList logged = movements();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].section(QLatin1Char('|'), 0, 4), logged[1].section(QLatin1Char('|'), 0, 4));
}

} // namespace
