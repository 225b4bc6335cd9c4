// The program's screens on a database of the PostgreSQL test cluster while another station works
// on it: what the other station wrote in the meantime is never written over, and the screen shows it.
#include "clients/ClientRegistry.h"
#include "clients/ui/ClientDialog.h"
#include "clients/ui/ClientTab.h"
#include "clients/ui/DiscountDialog.h"
#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/InstallSettings.h"
#include "core/Table.h"
#include "passes/PassDeduction.h"
#include "sales/Basket.h"
#include "sales/SaleNumber.h"
#include "sales/SalePosting.h"
#include "sales/SaleState.h"
#include "sales/ui/SaleScreen.h"

#include "support/OtherStation.h"
#include "support/Printers.h"
#include "support/ScreenFixture.h"
#include "support/WaitUntil.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace helvant;

namespace {

// Turns a UTF-8 literal into a QString, so the Cyrillic table, field and text literals below reach
// the database and widgets intact.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Runs each test against the PostgreSQL test cluster, with a second station on the same database
// and clock, so that what the other station writes lands where the program's screens read.
class StationScreens : public ScreenFixture {
protected:
    // Set in the constructor, so it already holds when the fixture's SetUp runs.
    StationScreens() { onServer = true; }
    void prepare() override {
        other = std::make_unique<OtherStation>(PgTestCluster::location(serverName), clock);
    }
    // The program may be missing if set-up failed, hence the check; the non-modal dialogs a test
    // left open are hidden before the other station and the base fixture are torn down.
    void TearDown() override {
        if (program) {
            program->saleScreen().hide();
            program->clientDialog().hide();
            program->discountDialog().hide();
        }
        other.reset();
        ScreenFixture::TearDown();
    }

    // Relies on the client just added staying the current row of ctx().clients through the pass
    // edit and the tab refresh, since the number returned is read from that current row.
    qint64 addClient(const QString& surname, const QString& pass = QString()) {
        ClientCard card;
        card.surname = surname;
        card.firstName = u("Анна");
        card.phone = u("111");
        ClientRegistry::addClient(ctx().clients, card, clock);
        // An empty pass leaves the new client without one; a given pass number is written onto the
        // row just added.
        if (!pass.isEmpty()) {
            ctx().clients.edit();
            ctx().clients.setField(u("№_абон"), pass);
            ctx().clients.post();
        }
        program->clientTab().refresh();
        return ClientRegistry::currentNumber(ctx().clients);
    }
    // Adds one piece good with 10 in stock, so a sale can take it from the goods list by its name.
    void addGoods(const QString& name, const QString& price) {
        Table goods(ctx().db, u("Список товаров"));
        goods.insert();
        goods.setField(u("Название_группы"), u("Кремы"));
        goods.setField(u("Наименование"), name);
        goods.setField(u("Цена"), price);
        goods.setField(u("В_наличии"), u("10"));
        goods.setField(u("ШтучныйТовар"), u("Да"));
        goods.post();
    }
    // The fields of the rows of a table that match, as "a|b" in the order of the first field.
    QStringList rows(const QString& table, const QStringList& fields, const Filter& filter = Filter()) {
        // Read through a separate read-only connection, so the result is what the database holds,
        // not what the program's own cursors show.
        Database check(PgTestCluster::location(serverName), clock, Database::Access::ReadOnly);
        Table t(check, table);
        t.setFilter(filter);
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList values;
            for (const QString& f : fields)
                values << t.field(f);
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    // The program's client list has heard of the other station's write.
    bool listShows(const QString& field, const QString& value) {
        // Waits on the program's client cursor, not the database, so it passes only once the
        // program itself has read the other station's write.
        return waitUntil([&] { return !ctx().clients.eof() && ctx().clients.field(field) == value; });
    }

    ClientDialog& dialog() { return program->clientDialog(); }
    void openEdit() {
        dialog().prepareEdit();
        dialog().setModal(false); // a modal show would make every later dialog look like this one
        dialog().show();
        // Lets the dialog show and lay out before keys are typed into it.
        QCoreApplication::processEvents();
    }
    void typeInto(const char* field, const QString& text) {
        auto* edit = dialog().findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        // Selecting first makes the typed text replace the field's content instead of adding to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void clickAction() {
        auto* action = dialog().findChild<QPushButton*>(u("ActionButton"));
        ASSERT_NE(action, nullptr);
        QTest::mouseClick(action, Qt::LeftButton);
    }

    SaleScreen& sale() { return program->saleScreen(); }
    bool openSale() {
        // A refused preparation returns false, so the caller's ASSERT stops the test before it
        // uses an unprepared screen.
        if (!sale().prepareSale())
            return false;
        sale().setModal(false);
        sale().show();
        QCoreApplication::processEvents();
        return true;
    }
    // A missing widget records a failure naming it, and null is returned.
    template <typename T> T* onSale(const char* name) {
        T* w = sale().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString saleText(const char* label) { return onSale<QLabel>(label)->text(); }

    std::unique_ptr<OtherStation> other;
};

} // namespace

// The program's card holds 222, the other station stores 333, and saving must refuse rather than
// write 222 over it.
TEST_F(StationScreens, AClientCardChangedAtAnotherStationMeanwhileIsRefusedAndShowsTheClientAsStored) {
    const qint64 client = addClient(u("Орлова"));
    openEdit();
    typeInto("PhoneEdit", u("222"));

    other->chooseClient(client);
    other->ctx.clients.edit();
    other->ctx.clients.setField(u("Телефон"), u("333"));
    other->ctx.clients.post();
    // The hardest case: the program's list has read the client again since the card was filled.
    ASSERT_TRUE(listShows(u("Телефон"), u("333")));

    clickAction();
    EXPECT_EQ(prompt.errors, QStringList{Table::changedElsewhere});
    EXPECT_EQ(
        rows(u("Клиенты"), {u("Фамилия"), u("Телефон")}, Filter::equal(u("№"), QString::number(client))),
        QStringList{u("Орлова|333")})
        << "the other station's change is kept";
    EXPECT_TRUE(dialog().isVisible());
    // The refusal reloads the card from the database, so the next edit starts from 333.
    EXPECT_EQ(dialog().card().phone, u("333")) << "the card shows the client as stored now";

    // Changed again on what it now shows, the card is stored.
    typeInto("PhoneEdit", u("444"));
    clickAction();
    // Still one error: the second save, made on the stored data, was not refused.
    EXPECT_EQ(prompt.errors.size(), 1);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(rows(u("Клиенты"), {u("Телефон")}, Filter::equal(u("№"), QString::number(client))),
              QStringList{u("444")});
}

// A second client is added so that a change meant for the deleted row could land on a neighbour;
// Белова's phone must stay 111, not 222.
TEST_F(StationScreens, AClientCardDeletedAtAnotherStationMeanwhileIsRefusedAndCloses) {
    addClient(u("Белова"));
    const qint64 client = addClient(u("Орлова"));
    openEdit();
    typeInto("PhoneEdit", u("222"));

    other->chooseClient(client);
    other->ctx.clients.remove();

    clickAction();
    EXPECT_EQ(prompt.errors, QStringList{Table::deletedElsewhere});
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(rows(u("Клиенты"), {u("Фамилия"), u("Телефон")}, Filter::equal(u("Фамилия"), u("Белова"))),
              QStringList{u("Белова|111")})
        << "no other client took the change";
    EXPECT_EQ(rows(u("Клиенты"), {u("№")}, Filter::equal(u("№"), QString::number(client))), QStringList());
}

// Typed 5 against the other station's stored 10: apply is refused, the dialog stays open, and the
// field is reset to 10.
TEST_F(StationScreens, ADiscountChangedAtAnotherStationWhileTheDialogWasOpenIsRefusedAndShownAsStored) {
    const qint64 client = addClient(u("Орлова"));
    DiscountDialog& discount = program->discountDialog();
    discount.prepare();
    discount.setModal(false);
    discount.show();
    auto* field = discount.findChild<QLineEdit*>(u("DiscountEdit"));
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, u("5"));

    other->chooseClient(client);
    other->ctx.clients.edit();
    other->ctx.clients.setField(u("Скидка"), u("10"));
    other->ctx.clients.post();
    ASSERT_TRUE(listShows(u("Скидка"), u("10")));

    QTest::mouseClick(discount.findChild<QPushButton*>(u("ApplyButton")), Qt::LeftButton);
    EXPECT_EQ(prompt.errors, QStringList{Table::changedElsewhere});
    EXPECT_TRUE(discount.isVisible());
    EXPECT_EQ(field->text(), u("10"));
    EXPECT_EQ(rows(u("Клиенты"), {u("Скидка")}, Filter::equal(u("№"), QString::number(client))),
              QStringList{u("10")});
}

// The screen shows sale №1, the other station then sells and takes that number, so the program's
// sale is stored as №2 and the cashier is told.
TEST_F(StationScreens, TheSaleScreenTellsTheNumberStoredWhenAnotherStationTookTheOneItShowed) {
    addGoods(u("Крем"), u("100"));
    const qint64 client = addClient(u("Орлова"));
    ASSERT_TRUE(openSale());
    EXPECT_EQ(onSale<QGroupBox>("BasketFrame")->title(), u("Продажа №1"));
    sale().goods().clearFilter();
    ASSERT_TRUE(sale().goods().locate(u("Наименование"), u("Крем")));
    sale().addGoods();

    other->sellGoods(u("Крем"));
    QTest::mouseClick(onSale<QPushButton>("SaleButton"), Qt::LeftButton);

    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join(u("\n")).toStdString();
    // Filled with 2, the number stored, then 1, the number the screen showed.
    EXPECT_EQ(prompt.infos, QStringList{storedUnderAnotherNumberText.arg(2).arg(1)});
    // After posting, the title shows the number the sale was stored under.
    EXPECT_EQ(onSale<QGroupBox>("BasketFrame")->title(), u("Продажа №2"));
    EXPECT_FALSE(sale().isVisible());
    EXPECT_EQ(rows(u("Продажи"), {u("№Клиента")}, Filter::equal(u("№Продажи"), u("2"))),
              QStringList{QString::number(client)});

    // Stored under the number shown: nothing more to tell.
    ASSERT_TRUE(openSale());
    // Numbers 1 and 2 are taken, so the next sale is shown as №3 and stored under it, with no
    // further message.
    EXPECT_EQ(onSale<QGroupBox>("BasketFrame")->title(), u("Продажа №3"));
    sale().goods().clearFilter();
    ASSERT_TRUE(sale().goods().locate(u("Наименование"), u("Крем")));
    sale().addGoods();
    QTest::mouseClick(onSale<QPushButton>("SaleButton"), Qt::LeftButton);
    EXPECT_FALSE(sale().isVisible());
    EXPECT_EQ(prompt.infos.size(), 1);
    // Three sales: the other station's №1 and the program's №2 and №3.
    EXPECT_EQ(rows(u("Продажи"), {u("№Продажи")}).size(), 3);
}

// The pass holds 30 minutes and the sale asks 20, all from the pass; the other station then takes
// 25, leaving 5, so posting must stop and re-price.
TEST_F(StationScreens, ASaleStoppedByAPassUsedAtAnotherStationIsPricedAgainWithTheBalanceLeft) {
    Table passes(ctx().db, u("Абонементы"));
    passes.insert();
    passes.setField(u("№Абонемента"), u("777"));
    passes.setField(u("Остаток"), u("30"));
    passes.setField(u("КоличествоМинут"), u("30"));
    passes.setField(u("Солярий"), u("1,2,3"));
    passes.setField(u("ДействуетДо"), u("31.12.2027"));
    passes.post();
    const qint64 client = addClient(u("Орлова"), u("777"));
    ASSERT_TRUE(openSale());
    QSpinBox* minutes = onSale<QSpinBox>("MinutesEdit");
    minutes->setFocus();
    minutes->selectAll();
    QTest::keyClicks(minutes, u("20"));
    // Before the other station writes, all 20 minutes come from the pass and nothing is paid.
    ASSERT_EQ(saleText("FromPassLabel"), u("20"));
    ASSERT_EQ(saleText("TotalLabel"), u("0"));

    other->chooseClient(client);
    // 30 minus 25 leaves 5, fewer than the 20 the screen counted on.
    PassDeduction::deductPass(other->db, other->ctx.clients, 25);
    QPushButton* post = onSale<QPushButton>("SaleButton");
    QTest::mouseClick(post, Qt::LeftButton);

    // Filled with the pass number, the balance the screen used (30) and the balance left (5).
    EXPECT_EQ(prompt.errors, QStringList{PassDeduction::balanceChangedMessage.arg(u("777")).arg(30).arg(5)});
    EXPECT_TRUE(sale().isVisible());
    EXPECT_TRUE(rows(u("Продажи"), {u("№Продажи")}).isEmpty()) << "nothing of the sale is stored";
    // The figures follow the balance left: 5 minutes from the pass, 15 paid at 15 a minute.
    EXPECT_EQ(saleText("PassMinutesLabel"), u("5"));
    EXPECT_EQ(saleText("FromPassLabel"), u("5"));
    EXPECT_EQ(saleText("PaidMinutesLabel"), u("15"));
    // 20 asked minus 5 from the pass leaves 15 paid minutes; 15 × 15 gives 225.
    EXPECT_EQ(saleText("TotalLabel"), u("225"));
    ASSERT_TRUE(post->isEnabled());

    QTest::mouseClick(post, Qt::LeftButton);
    // Still one error: the re-priced sale posted without a new refusal.
    EXPECT_EQ(prompt.errors.size(), 1);
    EXPECT_FALSE(sale().isVisible());
    EXPECT_EQ(rows(u("Продажи"), {u("Итог"), u("СписаноСАб")}), QStringList{u("225|5")});
    // The 5 written off bring the balance to 0.
    EXPECT_EQ(rows(u("Абонементы"), {u("Остаток")}), QStringList{u("0")});
    EXPECT_EQ(rows(u("Клиенты"), {u("№_абон")}, Filter::equal(u("№"), QString::number(client))),
              QStringList{QString()})
        << "the used-up pass is detached";
}
