/*
 * Drives SaleState, the model behind the sale screen, against the fixture's database. Each test
 * adds clients, passes and goods through SaleFixture helpers, opens a sale with openSale, then
 * makes the calls the screen would and checks basket rows, totals and which controls are enabled.
 * Basket rows are compared as string lists of their visible columns: line code, name, quantity,
 * price, discounted price ("-" when there is none) and amount, with decimal commas. The session
 * line, code "0", comes first, and in these tests a minute on a bed costs 15. A test can change
 * the fixture's clients or bed states and call openSale again on the same SaleState.
 */
#include "sales/SaleState.h"

#include "core/Database.h"
#include "passes/PassBalance.h"
#include "sales/SaleNumber.h"

#include "SaleFixture.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace helvant;

namespace {

using Line = QStringList;

// Builds an expected basket row from UTF-8 literals, so Cyrillic names and decimal commas can be
// written inline.
Line line(std::initializer_list<const char*> fields) {
    Line l;
    for (const char* f : fields)
        l << QString::fromUtf8(f);
    return l;
}

class SaleStateTest : public SaleFixture {
protected:
    // Opens the sale for the current client and starts it, as the screen does when it appears.
    QStringList openSale() {
        // The messages from open are kept so a test can check them, such as the expired-pass text
        // or the all-beds-busy one; an empty list means nothing is shown.
        const QStringList messages = sale.open();
        sale.start();
        return messages;
    }

    // One SaleState bound to the fixture's context serves the whole test, so what a call sets
    // carries over until opening resets it.
    SaleState sale{ctx};
};

// The word follows the number's ending: 1 and 21 take one form, 2 to 4, 22 and 44 another, and 0,
// 5 to 20, 25 and 59 the third, so 11 to 14 take the third despite their last digit.
TEST(MinuteWord, AgreesWithTheNumber) {
    const struct {
        int minutes;
        const char* word;
    } cases[] = {{0, "минут"},   {1, "минута"}, {2, "минуты"},  {4, "минуты"}, {5, "минут"},
                 {11, "минут"},  {12, "минут"}, {14, "минут"},  {20, "минут"}, {21, "минута"},
                 {22, "минуты"}, {25, "минут"}, {44, "минуты"}, {59, "минут"}};
    for (const auto& c : cases)
        EXPECT_EQ(minuteWord(c.minutes), QString::fromUtf8(c.word)) << c.minutes;
}

TEST_F(SaleStateTest, APassOf30PaysA20MinuteSessionAndTheRestOfA45MinuteOne) {
    addPass("777", "30", "1,2,3", "16.12.2026");
    addClient("Орлова", "", "0", "777");
    EXPECT_TRUE(openSale().isEmpty());
    EXPECT_EQ(sale.passNumberText(), QStringLiteral("777"));
    EXPECT_EQ(sale.passMinutes(), 30);
    EXPECT_TRUE(sale.ignorePassVisible());

    // The pass holds 30 minutes on beds 1 to 3, so all 20 minutes come from it and nothing is
    // paid.
    ASSERT_TRUE(sale.setMinutesText(QStringLiteral("20")));
    EXPECT_EQ(sale.sessionMinutes().fromPass, 20);
    EXPECT_EQ(basketLines().value(0), line({"0", "Загар в солярии №1", "0", "15", "-", "0"}));
    EXPECT_EQ(sale.total(), Decimal(0));
    EXPECT_TRUE(sale.postingAllowed()) << "minutes from the pass are something to sell";

    // 45 minutes exceed the pass's 30, so 15 are paid: 15 × 15 = 225.
    ASSERT_TRUE(sale.setMinutesText(QStringLiteral("45")));
    EXPECT_EQ(sale.sessionMinutes().fromPass, 30);
    EXPECT_EQ(sale.sessionMinutes().paid, 15);
    EXPECT_EQ(basketLines().value(0), line({"0", "Загар в солярии №1", "15", "15", "-", "225"}));
    EXPECT_EQ(sale.total(), Decimal(225));

    // Not using the pass: every free bed, and all 45 minutes are paid.
    sale.setIgnorePass(true);
    EXPECT_TRUE(sale.bedEnabled(9));
    EXPECT_EQ(sale.sessionMinutes().fromPass, 0);
    // With the pass ignored, all 45 minutes are paid: 45 × 15 = 675.
    EXPECT_EQ(basketLines().value(0), line({"0", "Загар в солярии №1", "45", "15", "-", "675"}));
    sale.chooseBed(7);
    EXPECT_EQ(basketLines().value(0).value(1), QStringLiteral("Загар в солярии №7"));

    // Back to the pass: only its beds again, the first of them chosen.
    sale.setIgnorePass(false);
    EXPECT_FALSE(sale.bedEnabled(7));
    EXPECT_EQ(sale.checkedBed(), 1);
    // The pass pays 30 of the 45 minutes again, so the total returns to 225.
    EXPECT_EQ(sale.total(), Decimal(225));
}

TEST_F(SaleStateTest, APassOnlyOnBusyBedsOrAllBedsBusyLeaveNoBed) {
    // The pass is valid on beds 2 and 5 only; with 2 busy, bed 5 is the one left and is chosen.
    addPass("555", "60", "2,5", "20.12.2026");
    addClient("Белова", "", "0", "555");
    ctx.bedBusy[2] = true;
    EXPECT_TRUE(openSale().isEmpty());
    EXPECT_EQ(sale.checkedBed(), 5);
    for (int bed : {1, 2, 3, 4, 6})
        EXPECT_FALSE(sale.bedEnabled(bed)) << bed;
    EXPECT_TRUE(sale.bedEnabled(5));

    // Bed 5 busy too: no bed, no message, and no minutes can be sold.
    ctx.bedBusy[5] = true;
    EXPECT_TRUE(openSale().isEmpty());
    EXPECT_EQ(sale.checkedBed(), 0);
    EXPECT_FALSE(sale.minutesEnabled());
    // With minutes disabled, the typed text is not taken up.
    sale.setMinutesText(QStringLiteral("10"));
    EXPECT_EQ(sale.minutes(), 0);

    // Without a pass, with colsol 9 and beds 1 to 9 busy: the message, and goods still sell.
    addClient("Носова");
    // Only beds up to bedCount are in use, so beds 10 to 16 stay disabled although nothing marks
    // them busy.
    ctx.bedCount = 9;
    for (int bed = 1; bed <= 9; ++bed)
        ctx.bedBusy[static_cast<std::size_t>(bed)] = true;
    EXPECT_EQ(openSale(), QStringList{SaleState::allBedsBusy});
    EXPECT_EQ(sale.checkedBed(), 0);
    for (int bed = 10; bed <= 16; ++bed)
        EXPECT_FALSE(sale.bedEnabled(bed)) << "bed " << bed << " is not in use";
    addGoods("Кремы", "Крем", "100", false, true);
    sale.addGoods(goodsItem("Крем"));
    // Goods need no bed, so the sale can still go through with a total of 100.
    EXPECT_EQ(sale.total(), Decimal(100));
    EXPECT_TRUE(sale.postingAllowed());
}

TEST_F(SaleStateTest, AnExpiredPassIsDetachedWithTheMessageAndTheSaleGoesOnWithoutIt) {
    // The pass ends the day before the fixture's clock date. Opening reports that, clears the pass
    // number on the client's record and carries on as a sale without a pass, so every bed is
    // offered.
    addPass("321", "25", "1", "15.12.2026");
    addClient("Зуева", "", "0", "321");
    EXPECT_EQ(openSale(), QStringList{PassBalance::expiredMessage});
    EXPECT_EQ(sale.passNumberText(), SaleState::noPass);
    EXPECT_EQ(sale.passMinutes(), 0);
    EXPECT_FALSE(sale.ignorePassVisible());
    EXPECT_TRUE(ctx.clients.field(QStringLiteral("№_абон")).isEmpty());
    EXPECT_TRUE(sale.bedEnabled(9));
}

TEST_F(SaleStateTest, DiscountsShowBothAndTheLargerPricesTheSession) {
    // The client has a personal discount of 7,5 and a cumulative one of 0; the session is priced
    // with the larger.
    addClient("Лосева", "7,5");
    openSale();
    EXPECT_EQ(sale.personalDiscountText(), QStringLiteral("7,5"));
    EXPECT_EQ(sale.cumulativeDiscountText(), QStringLiteral("0"));
    EXPECT_EQ(basketLines().value(0).value(4), QStringLiteral("0"))
        << "a fresh session line of a discounted client";
    sale.setMinutesText(QStringLiteral("4"));
    // 15 less 7,5 % is 13,875 a minute on a bed without a window; 4 minutes cost 55,5.
    EXPECT_EQ(basketLines().value(0), line({"0", "Загар в солярии №1", "4", "15", "13,875", "55,5"}));
    // full is the undiscounted amount, 4 × 15 = 60, against the 55,5 charged.
    EXPECT_EQ(sale.sessionAmount().full, Decimal(60));
    EXPECT_TRUE(sale.discountLabelsEnabled());
}

TEST_F(SaleStateTest, RefusedMinutesStopTheRecalculationAndTheSaleUntilMinutesAreTyped) {
    addClient("Шарова");
    addGoods("Кремы", "Крем", "100", false, true);
    openSale();
    // Ten minutes at 15 give the 150 that must survive each refused entry.
    sale.setMinutesText(QStringLiteral("10"));
    ASSERT_TRUE(sale.postingAllowed());
    EXPECT_TRUE(sale.minutesMessage().isEmpty());
    // Empty while retyped, or past the 59 minutes the board's set-time command takes.
    for (const char* refused : {"", "60", "99", "-1"}) {
        // A refused text returns false and keeps the minutes and amounts of the last accepted
        // value, and posting stays blocked until a valid number is typed.
        EXPECT_FALSE(sale.setMinutesText(QString::fromUtf8(refused))) << refused;
        EXPECT_FALSE(sale.minutesValid());
        EXPECT_EQ(sale.minutesMessage(), QStringLiteral("Введите целое число от 0 до 59"));
        EXPECT_EQ(sale.total(), Decimal(150)) << "the last amounts stay";
        EXPECT_EQ(sale.minutes(), 10);
        EXPECT_FALSE(sale.postingAllowed()) << refused;
        // Nothing else done meanwhile lets the sale through.
        sale.addGoods(goodsItem("Крем"));
        sale.setCashText(QStringLiteral("1000"));
        EXPECT_FALSE(sale.postingAllowed()) << refused;
        // Clears the goods so that each round of the loop starts from the session line alone.
        sale.removeAll();
    }
    // 59 is the upper bound and is accepted: 59 × 15 = 885.
    EXPECT_TRUE(sale.setMinutesText(QStringLiteral("59")));
    EXPECT_EQ(sale.total(), Decimal(885));
    EXPECT_TRUE(sale.postingAllowed());
    EXPECT_TRUE(sale.minutesMessage().isEmpty());
}

TEST_F(SaleStateTest, GoodsLinesByThePieceAndByQuantity) {
    // The client has 10 % off. Крем and Лосьон, whose fourth argument is true, get it, so 99,99
    // shows as 89,99; Масло, with false, shows "-". With the fifth argument false, addGoods asks
    // for a quantity instead of adding a piece.
    addClient("Котова", "10");
    addGoods("Кремы", "Крем", "99,99", true, true);
    addGoods("Кремы", "Масло", "99,99", false, false);
    addGoods("Кремы", "Лосьон", "99,99", true, false);
    openSale();

    EXPECT_EQ(sale.addGoods(goodsItem("Крем")), Basket::AddResult::Added);
    EXPECT_EQ(sale.addGoods(goodsItem("Крем")), Basket::AddResult::Incremented);
    // Two pieces at 89,99 make 179,98.
    EXPECT_EQ(basketLines().value(1), line({"1", "Крем", "2", "99,99", "89,99", "179,98"}));

    EXPECT_EQ(sale.addGoods(goodsItem("Масло")), Basket::AddResult::AskQuantity);
    const QuantityEntry entry = sale.quantityEntry(goodsItem("Масло"));
    EXPECT_EQ(entry.discountedText, QStringLiteral("-"));
    // quantitySum multiplies the typed quantity by the unit price: 0,5 × 99,99 = 49,995, shown as
    // 49,99.
    EXPECT_EQ(quantitySum(QStringLiteral("0,5"), entry.unit), Decimal::parse(QStringLiteral("49,99")));
    sale.addMeasured(goodsItem("Масло"), QStringLiteral("0,5"));
    EXPECT_EQ(basketLines().value(2), line({"2", "Масло", "0,5", "99,99", "-", "49,99"}));
    EXPECT_EQ(sale.addGoods(goodsItem("Масло")), Basket::AddResult::AlreadyThere);
    EXPECT_EQ(basketLines().size(), 3);

    // A discounted line changed from 1 to 3 keeps its discount.
    sale.addMeasured(goodsItem("Лосьон"), QStringLiteral("1"));
    const auto changed = sale.basket().entryForLine(4);
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->discountedText, QStringLiteral("89,99"));
    sale.changeQuantity(4, QStringLiteral("3"));
    EXPECT_EQ(basketLines().value(3), line({"3", "Лосьон", "3", "99,99", "89,99", "269,97"}));
    // 179,98 + 49,99 + 269,97 = 499,94, with the session line adding nothing.
    EXPECT_EQ(sale.total(), Decimal::parse(QStringLiteral("499,94")));

    EXPECT_FALSE(sale.basket().entryForLine(1).has_value()) << "the session line is not changed here";
}

TEST_F(SaleStateTest, AQuantityMustBeANumberAboveZero) {
    // Empty, non-numeric, zero, negative and malformed quantities all give no value.
    for (const char* text : {"", "abc", "0", "-1", "1,2,3"})
        EXPECT_FALSE(quantitySum(QString::fromUtf8(text), Decimal(10)).has_value()) << text;
    addClient("Ершова");
    addGoods("Кремы", "Масло", "10", false, false);
    openSale();
    // A zero quantity throws instead of adding, so the basket keeps only the session line.
    EXPECT_THROW(sale.addMeasured(goodsItem("Масло"), QStringLiteral("0")), NumberFormatError);
    EXPECT_EQ(basketLines().size(), 1);
}

TEST_F(SaleStateTest, RemovingLinesKeepsTheSessionAndThePassLine) {
    addClient("Жукова");
    addGoods("Кремы", "Крем", "100", false, true);
    addGoods("Кремы", "Очки", "50", false, true);
    addCatalogueType("1", "Месяц", "100", "1,2", "1500", "Да");
    openSale();
    sale.setMinutesText(QStringLiteral("10"));
    sale.addGoods(goodsItem("Крем"));
    stagePass("9001", "1", "100", "1,2");
    // The rows are now the session, Крем, the staged pass (code A1) and Очки.
    sale.passAdded();
    sale.addGoods(goodsItem("Очки"));
    ASSERT_EQ(basketLines().size(), 4);

    // removeSelected counts from 1 and refuses the session and pass lines.
    EXPECT_FALSE(sale.removeSelected(1));
    EXPECT_FALSE(sale.removeSelected(3)) << "the pass line";
    EXPECT_TRUE(sale.removeSelected(2));
    EXPECT_EQ(basketLines().size(), 3);
    sale.addGoods(goodsItem("Крем"));
    // removeAll clears only the goods and keeps the session and pass lines.
    sale.removeAll();
    const auto lines = basketLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value(0), QStringLiteral("0"));
    EXPECT_EQ(lines[1].value(0), QStringLiteral("A1"));
    EXPECT_EQ(sale.total(), Decimal(1500)) << "the 10 minutes come from the new pass";
}

TEST_F(SaleStateTest, APassAddedToTheSaleIsUsableAtOnce) {
    // A 10 % client and a pass type of 10 minutes on beds 3 and 4; with bed 3 busy, adding the
    // pass leaves bed 4.
    addClient("Гусева", "10");
    addCatalogueType("2", "Десятка", "10", "3,4", "1500", "Да");
    ctx.bedBusy[3] = true;
    openSale();

    Table catalogue(db(), QStringLiteral("Копия Список товаров"));
    catalogue.first();
    const auto offer = sale.passOffer(catalogue);
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->typeNumber, QStringLiteral("2"));
    EXPECT_EQ(offer->clientLabel, sale.clientLabel());
    // 1500 less 10 % is 1350.
    EXPECT_EQ(offer->discountedPrice, Decimal(1350));

    sale.setMinutesText(QStringLiteral("15"));
    stagePass("4242", "2", "10", "3,4");
    // Before the pass is added, all 15 minutes are paid; after it, 10 come from the pass.
    sale.passAdded();
    EXPECT_EQ(sale.passNumberText(), QStringLiteral("4242"));
    EXPECT_EQ(sale.passMinutes(), 10);
    EXPECT_TRUE(sale.passLabelsEnabled());
    EXPECT_EQ(sale.checkedBed(), 4);
    EXPECT_FALSE(sale.bedEnabled(1));
    const auto lines = basketLines();
    ASSERT_EQ(lines.size(), 2);
    // 5 minutes paid at 13,5 (15 less 10 %), the pass at 1350.
    EXPECT_EQ(lines[0], line({"0", "Загар в солярии №4", "5", "15", "13,5", "67,5"}));
    EXPECT_EQ(lines[1], line({"A2", "2. Десятка", "1", "1500", "1350", "1350"}));
    EXPECT_EQ(sale.total(), Decimal::parse(QStringLiteral("1417,5")));

    EXPECT_FALSE(sale.passOffer(catalogue).has_value()) << "one pass per sale";
}

TEST_F(SaleStateTest, NoPassIsOfferedToTheAnonymousClientOrAClientWithPassMinutes) {
    addCatalogueType("1", "Месяц", "100", "1", "1500", "Нет");
    Table catalogue(db(), QStringLiteral("Копия Список товаров"));
    catalogue.first();

    // Locating client 1 makes it the current one; it is the anonymous client, who is offered no
    // pass.
    ctx.clients.locate(QStringLiteral("№"), QStringLiteral("1"));
    openSale();
    EXPECT_FALSE(sale.passOffer(catalogue).has_value());

    addPass("100", "5", "1", "31.12.2026");
    addClient("Титова", "", "0", "100");
    openSale();
    // A client whose pass still holds minutes is not offered another.
    EXPECT_FALSE(sale.passOffer(catalogue).has_value());

    addClient("Попова");
    openSale();
    const auto offer = sale.passOffer(catalogue);
    ASSERT_TRUE(offer.has_value());
    // This client has no discount, so the offer is at the full 1500.
    EXPECT_EQ(offer->discountedPrice, Decimal(1500));
}

TEST_F(SaleStateTest, CashChangeAndTheSaleButton) {
    addClient("Фролова", "", "0");
    addGoods("Кремы", "Крем", "652,5", false, true);
    openSale();
    EXPECT_FALSE(sale.postingAllowed()) << "nothing to sell yet";
    EXPECT_EQ(sale.cashText(), QStringLiteral("0"));
    EXPECT_EQ(sale.quickFillText(), QStringLiteral("0 >>"));
    sale.addGoods(goodsItem("Крем"));
    // Until cash is typed, the field follows the total.
    EXPECT_EQ(sale.cashText(), QStringLiteral("652,5"));
    EXPECT_EQ(sale.quickFillText(), QStringLiteral("652,5 >>"));
    EXPECT_FALSE(sale.quickFillEnabled());
    EXPECT_TRUE(sale.postingAllowed());

    sale.setCashText(QStringLiteral("600"));
    // 600 − 652,5 = −52,5, so posting is refused and quick fill is offered.
    EXPECT_EQ(sale.changeText(), QStringLiteral("-52,5"));
    EXPECT_FALSE(sale.postingAllowed());
    EXPECT_TRUE(sale.quickFillEnabled());
    sale.setCashText(QStringLiteral("700"));
    EXPECT_EQ(sale.changeText(), QStringLiteral("47,5"));
    EXPECT_TRUE(sale.postingAllowed());
    sale.setCashText(QStringLiteral("700р"));
    EXPECT_FALSE(sale.postingAllowed()) << "no readable amount, no sale";

    // quickFill copies the total into the cash field, leaving no change.
    sale.quickFill();
    EXPECT_EQ(sale.cashText(), QStringLiteral("652,5"));
    EXPECT_EQ(sale.changeText(), QStringLiteral("0"));
    EXPECT_TRUE(sale.postingAllowed());
    EXPECT_FALSE(sale.quickFillEnabled());

    // A click on a cash field that shows the total empties it until an amount is typed.
    sale.cashClicked();
    EXPECT_TRUE(sale.cashText().isEmpty());
    EXPECT_FALSE(sale.postingAllowed());

    // Card payment disables cash, shows the total in it and allows posting, although the field was
    // just emptied.
    sale.setPayment(SaleState::Payment::Card);
    EXPECT_FALSE(sale.cashEnabled());
    EXPECT_EQ(sale.cashText(), QStringLiteral("652,5"));
    EXPECT_TRUE(sale.postingAllowed());
    EXPECT_FALSE(sale.quickFillEnabled());
}

TEST_F(SaleStateTest, TheFirstSaleOfADayIsNumberOne) {
    // Inserts sales directly, with only a date, to feed the day's numbering.
    const auto addSale = [&](const char* date) {
        Table sales(db(), QStringLiteral("Продажи"));
        sales.insert();
        sales.setField(QStringLiteral("Дата"), QString::fromUtf8(date));
        sales.post();
    };
    addSale("15.12.2026");
    addSale("15.12.2026");
    // Both sales fall on the day before today, so today's first number is still 1.
    EXPECT_EQ(nextSaleNumber(db(), data.clock.today()), 1);
    addSale("16.12.2026");
    addSale("16.12.2026");
    EXPECT_EQ(nextSaleNumber(db(), data.clock.today()), 3);

    addClient("Юдина");
    openSale();
    // The opened sale shows the same forecast number.
    EXPECT_EQ(sale.saleNumber(), 3);
}

TEST_F(SaleStateTest, OpeningEmptiesTheBasketAndTheStagedPass) {
    addClient("Мухина");
    addGoods("Кремы", "Крем", "10", false, true);
    openSale();
    sale.addGoods(goodsItem("Крем"));
    stagePass("1", "1", "10", "1");
    openSale();
    // The goods are gone and only the session line is left.
    EXPECT_EQ(basketLines(), QList<QStringList>{line({"0", "Загар в солярии №1", "0", "0", "-", "0"})});
    Table staged(db(), QStringLiteral("ПродажаАб"));
    // The staging table keeps its single row, with the pass number cleared.
    ASSERT_EQ(staged.recordCount(), 1);
    staged.first();
    EXPECT_TRUE(staged.field(QStringLiteral("№Абонемента")).isEmpty());
    EXPECT_EQ(sale.total(), Decimal(0));
}

} // namespace
