/*
 * Tests the client registry's functions against the client table of a temporary database. The
 * fixture adds twelve people after client 1 in insertion order, so they get numbers 2 to 13, and
 * gives some of them a pass number by editing the record directly. Each test then calls
 * ClientRegistry on that one shared cursor and reads the fields back. Covered here are quick
 * search, adding and editing cards, refusing cards without a name, protecting client 1 and pass
 * holders from deletion, and checking personal discounts and card numbers.
 */
#include "clients/ClientRegistry.h"
#include "core/DataError.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <vector>

using namespace helvant;

namespace {

// kNo is the client number that tests locate and sort by. kPass holds the current pass number, and
// while it is non-empty checkDelete answers HoldsPass.
const QString kNo = QStringLiteral("№");
const QString kPass = QStringLiteral("№_абон");

// Raw UTF-8 literals; an empty pass means the client is given no pass.
struct Person {
    const char* surname;
    const char* firstName;
    const char* patronymic;
    const char* pass;
};

// Client 1 is the anonymous client every new database holds; these become 2, 3, ...
const std::vector<Person> kPeople{
    {"Иванова", "Мария", "Сергеевна", "120"},  // 2
    {"Петров", "Иван", "Олегович", "1234"},    // 3
    {"Сидорова", "Ивета", "Павловна", ""},     // 4
    {"Кузнецова", "Анна", "Ивановна", ""},     // 5
    {"ИВАНОВ", "Олег", "Петрович", ""},        // 6
    {"иванько", "Юлия", "Андреевна", ""},      // 7
    {"Смирнова", "Анна", "Петровна", "312"},   // 8
    {"Д'Артаньян", "Шарль", "", ""},           // 9
    {"O'Brien", "Kate", "", ""},               // 10
    {"Ив%ан", "Ольга", "", ""},                // 11
    {"Попова", "Ольга", "Юрьевна", "99"},      // 12
    {"Морозова", "Елена", "Викторовна", "12"}, // 13
};

// Every test starts from the same thirteen clients, with the cursor on the first record in number
// order.
class ClientRegistryTest : public ::testing::Test {
protected:
    // Sorting by number first makes listedNumbers come out in ascending order, which is the order
    // every quick-search expectation is written in.
    void SetUp() override {
        clients.setSort(kNo);
        for (const Person& p : kPeople) {
            ClientCard card;
            card.surname = QString::fromUtf8(p.surname);
            card.firstName = QString::fromUtf8(p.firstName);
            card.patronymic = QString::fromUtf8(p.patronymic);
            // addClient leaves the cursor on the new client, so the setCurrentPass right after it
            // edits that same client.
            ClientRegistry::addClient(clients, card, tmp.clock);
            // Checks the first byte, so an empty C string skips the pass.
            if (*p.pass != 0)
                setCurrentPass(QString::fromUtf8(p.pass));
        }
        // Returns the cursor to a known first record, since the last add left it on client 13.
        clients.first();
    }

    // What a sale of a pass would leave in the client's record.
    void setCurrentPass(const QString& pass) {
        // Written through edit, setField and post on the shared cursor, leaving it back in Browse
        // state.
        clients.edit();
        clients.setField(kPass, pass);
        clients.post();
    }

    // Locates by the number's text. Fails when the client is absent, for example after it has been
    // deleted.
    void goTo(int number) { ASSERT_TRUE(clients.locate(kNo, QString::number(number))); }

    // Reads rows 1 to recordCount, so the result follows the cursor's current sort and filter
    // rather than table order.
    std::vector<int> listedNumbers() {
        std::vector<int> out;
        for (int r = 1; r <= clients.recordCount(); ++r)
            out.push_back(clients.fieldAt(r, kNo).toInt());
        return out;
    }

    // tmp.clock supplies the time that addClient and editClient stamp into the record.
    TempDatabase tmp; // 16.12.2026 10:00
    Table clients{*tmp.db, QStringLiteral("Клиенты")};
};

// nullptr stands for "refused".
void expectStored(const std::optional<QString>& got, const char* expected, const char* typed) {
    // nullptr means refused, so no value may come back; otherwise the exact stored text must. The
    // typed text goes into every message so a failing case names itself.
    if (expected == nullptr) {
        EXPECT_FALSE(got.has_value()) << '"' << typed << '"';
    } else {
        ASSERT_TRUE(got.has_value()) << '"' << typed << '"';
        EXPECT_EQ(*got, QString::fromUtf8(expected)) << '"' << typed << '"';
    }
}

// For "12", client 12 matches by number, and clients 2, 3 and 13 match because passes 120, 1234
// and 12 start with it. For "1", client 1 matches by number, but clients 10 to 13 do not: the
// number must match in full, while passes only need to start with the text. "12abc" starts with a
// digit and so is matched only as a number or a pass.
TEST_F(ClientRegistryTest, QuickSearchByNumberOrPassPrefixOrNamePrefix) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // A digit first: the client of that number, or a pass number starting with the text.
        {"12", {2, 3, 12, 13}},
        {"1", {1, 2, 3, 13}},
        {"0", {}},
        {"12abc", {}},
        // Otherwise a prefix of the surname, first name or patronymic, in any letter case.
        {"Ив", {2, 3, 4, 5, 6, 7, 11}},
        {"иВ", {2, 3, 4, 5, 6, 7, 11}},
        {"Анна", {5, 8}},
        {"петро", {3, 6, 8}},
        // Typed quotes and wildcards are only ever literals.
        {"Д'Ар", {9}},
        {"o'b", {10}},
        {"'", {}},
        {"Ив%", {11}},
        {"Ив_", {}},
        {"Ив*", {}},
        {"' or '1'='1", {}},
        // An empty text lists everyone.
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    };
    // All cases run in turn on one cursor. Each search replaces the previous filter instead of
    // narrowing it, which is why the final empty text lists all thirteen clients again.
    for (const auto& c : cases) {
        ClientRegistry::quickSearch(clients, QString::fromUtf8(c.text));
        EXPECT_EQ(listedNumbers(), c.expected) << c.text;
    }
}

// Checks that clearing the search keeps the chosen sort instead of falling back to number order.
TEST_F(ClientRegistryTest, EmptyingTheSearchRestoresTheWholeListInTheChosenOrder) {
    clients.setSort(QStringLiteral("Фамилия"));
    const std::vector<int> sorted = listedNumbers();
    ASSERT_EQ(sorted.size(), kPeople.size() + 1);
    // Client 1 comes first in number order, so another first client proves the surname sort took
    // effect.
    ASSERT_NE(sorted.front(), 1); // really sorted by surname, not by number

    ClientRegistry::quickSearch(clients, QStringLiteral("Ив"));
    // These are the seven clients that the quick-search test finds for this prefix.
    ASSERT_EQ(clients.recordCount(), 7);
    ClientRegistry::quickSearch(clients, QString());
    EXPECT_EQ(listedNumbers(), sorted);
    EXPECT_EQ(clients.sortField(), QStringLiteral("Фамилия"));
}

// Adding must store exactly the card that was given, start `Потрачено` at 0, stamp the clock's
// time, and leave the discount and pass empty.
TEST_F(ClientRegistryTest, AddWritesTheCardSpentZeroAndTheTimeOfSaving) {
    ClientCard card{QStringLiteral("Новикова"),     QStringLiteral("Татьяна"),
                    QStringLiteral("Юрьевна"),      QStringLiteral("+7 701 000 00 00"),
                    QStringLiteral("t@example.kz"), QStringLiteral("05.03.1990"),
                    QStringLiteral("5000123")};
    tmp.clock.set(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3)));
    ClientRegistry::addClient(clients, card, tmp.clock);

    // Thirteen clients already exist, so the next number is 14.
    ASSERT_EQ(clients.fieldInt(kNo), 14); // the cursor is on the new client
    EXPECT_EQ(ClientRegistry::readCard(clients), card);
    EXPECT_EQ(clients.field(QStringLiteral("Потрачено")), QStringLiteral("0"));
    // The time is stamped from tmp.clock with the hour unpadded, while minutes and seconds keep
    // two digits.
    EXPECT_EQ(clients.field(QStringLiteral("Добавлен")), QStringLiteral("16.12.2026 9:05:03"));
    EXPECT_EQ(clients.field(QStringLiteral("Скидка")), QString());
    EXPECT_EQ(clients.field(kPass), QString());
    // The label is the number, the surname, and the initials of the first name and patronymic.
    EXPECT_EQ(ClientRegistry::currentLabel(clients), QStringLiteral("14. Новикова Т. Ю."));
}

// `Потрачено` is set directly first so the test can show that editClient leaves it, and the pass,
// untouched.
TEST_F(ClientRegistryTest, EditRewritesTheCardAndTheTimeOfSavingButNotTheMoney) {
    goTo(2);
    clients.edit();
    clients.setField(QStringLiteral("Потрачено"), QStringLiteral("1500"));
    clients.post();

    ClientCard card = ClientRegistry::readCard(clients);
    card.phone = QStringLiteral("555");
    // Clearing the birth date is one of the changes the edit must store.
    card.birthDate = QString();
    tmp.clock.set(QDateTime(QDate(2026, 12, 17), QTime(18, 30, 0)));
    ASSERT_TRUE(ClientRegistry::editClient(clients, card, tmp.clock));

    goTo(2);
    EXPECT_EQ(clients.field(QStringLiteral("Телефон")), QStringLiteral("555"));
    EXPECT_EQ(clients.field(QStringLiteral("Добавлен")), QStringLiteral("17.12.2026 18:30:00"));
    EXPECT_EQ(clients.field(QStringLiteral("Потрачено")), QStringLiteral("1500"));
    EXPECT_EQ(clients.field(kPass), QStringLiteral("120"));
}

// hasName treats blanks as empty. A phone or card number alone does not count as a name.
TEST_F(ClientRegistryTest, AClientWithoutANameIsNeverStored) {
    const auto card = [](const char* surname, const char* firstName, const char* patronymic,
                         const char* phone = "", const char* cardNumber = "") {
        ClientCard c;
        c.surname = QString::fromUtf8(surname);
        c.firstName = QString::fromUtf8(firstName);
        c.patronymic = QString::fromUtf8(patronymic);
        c.phone = QString::fromUtf8(phone);
        c.cardNumber = QString::fromUtf8(cardNumber);
        return c;
    };
    const struct {
        const char* why;
        ClientCard card;
        bool named;
    } cases[] = {
        {"nothing typed", card("", "", ""), false},
        {"blanks only", card("  ", "\t", " "), false},
        {"a phone and a card but no name", card("", "", "", "555", "5000123"), false},
        {"a surname", card("Новикова", "", ""), true},
        {"a first name", card("", "Татьяна", ""), true},
        {"a patronymic", card("", "", "Юрьевна"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClientRegistry::hasName(c.card), c.named) << c.why;

    goTo(2);
    const ClientCard before = ClientRegistry::readCard(clients);
    for (const auto& c : cases) {
        if (c.named)
            continue;
        // try/catch is used instead of EXPECT_THROW so the message text can be compared too.
        try {
            ClientRegistry::addClient(clients, c.card, tmp.clock);
            ADD_FAILURE() << "added: " << c.why;
        } catch (const DataError& e) {
            EXPECT_EQ(e.text(), ClientRegistry::noNameMessage) << c.why;
        }
        // Client 2 is located again before each refused edit, so that edit always targets a real
        // named client.
        goTo(2);
        EXPECT_THROW(ClientRegistry::editClient(clients, c.card, tmp.clock), DataError) << c.why;
        // A refused edit must not leave the shared cursor in edit state.
        EXPECT_EQ(clients.state(), Table::State::Browse) << c.why;
    }
    // Thirteen means no refused card was added.
    EXPECT_EQ(clients.recordCount(), 13);
    goTo(2);
    EXPECT_EQ(ClientRegistry::readCard(clients), before) << "the name can't be emptied either";
}

// Client 1 is refused by return values, not exceptions, and its record stays as it was.
TEST_F(ClientRegistryTest, ClientOneCannotBeEditedOrDeleted) {
    goTo(1);
    const ClientCard before = ClientRegistry::readCard(clients);
    EXPECT_EQ(ClientRegistry::changeAccess(clients), ClientRegistry::Access::Untouchable);
    EXPECT_EQ(ClientRegistry::checkDelete(clients), ClientRegistry::DeleteCheck::Untouchable);

    ClientCard changed = before;
    changed.surname = QStringLiteral("Чужой");
    EXPECT_FALSE(ClientRegistry::editClient(clients, changed, tmp.clock));
    EXPECT_FALSE(ClientRegistry::deleteClient(clients));

    goTo(1);
    EXPECT_EQ(ClientRegistry::readCard(clients), before);
    EXPECT_EQ(clients.recordCount(), 13);
}

// Pass holder 2 is refused. Client 4 has no pass, so deletion proceeds, and the count drops from
// 13 to 12.
TEST_F(ClientRegistryTest, DeletingIsRefusedWhileTheClientHoldsAPass) {
    goTo(2); // pass 120
    EXPECT_EQ(ClientRegistry::checkDelete(clients), ClientRegistry::DeleteCheck::HoldsPass);
    EXPECT_FALSE(ClientRegistry::deleteClient(clients));
    EXPECT_TRUE(clients.locate(kNo, QStringLiteral("2")));

    goTo(4); // no pass
    EXPECT_EQ(ClientRegistry::checkDelete(clients), ClientRegistry::DeleteCheck::Confirm);
    EXPECT_TRUE(ClientRegistry::deleteClient(clients));
    EXPECT_FALSE(clients.locate(kNo, QStringLiteral("4")));
    EXPECT_EQ(clients.recordCount(), 12);
}

// The search leaves clients 5 and 8. Clearing 8's pass lets it be deleted from the last row, and
// the cursor must then rest on 5 rather than past the end.
TEST_F(ClientRegistryTest, DeletingTheLastListedClientLeavesTheOneBeforeCurrent) {
    ClientRegistry::quickSearch(clients, QStringLiteral("Анна")); // 5 and 8
    clients.last();
    clients.edit();
    clients.setField(kPass, QString()); // 8 gives up its pass
    clients.post();
    ASSERT_TRUE(ClientRegistry::deleteClient(clients));
    ASSERT_FALSE(clients.eof());
    EXPECT_EQ(ClientRegistry::currentNumber(clients), 5);
}

TEST_F(ClientRegistryTest, NothingHappensOnAnEmptyList) {
    // No client has this letter in any name, so the list is empty.
    ClientRegistry::quickSearch(clients, QStringLiteral("Ъ"));
    ASSERT_TRUE(clients.isEmpty());
    EXPECT_EQ(ClientRegistry::changeAccess(clients), ClientRegistry::Access::NoClient);
    EXPECT_EQ(ClientRegistry::checkDelete(clients), ClientRegistry::DeleteCheck::NoClient);
    EXPECT_FALSE(ClientRegistry::deleteClient(clients));
    EXPECT_FALSE(ClientRegistry::setPersonalDiscount(clients, QStringLiteral("5")));
    EXPECT_FALSE(ClientRegistry::setCardNumber(clients, QStringLiteral("1")));
}

// Accepted discounts are stored with a comma, without trailing zeros, and trimmed, so "7.30"
// becomes "7,3" and " 5" becomes "5". Zero clears the field. Any sign is refused, even "-0", as
// are values above 80 and more than two decimals.
TEST(ClientRegistry, PersonalDiscountIsZeroToEightyAndZeroClearsIt) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"0", ""},          {"0,0", ""},
        {"7,3", "7,3"},     {"7.30", "7,3"}, // the stored form every reader and filter relies on
        {" 5", "5"},        {"80", "80"},
        {"80,01", nullptr}, {"-1", nullptr},
        {"+5", nullptr}, // a sign is not what anyone types for a discount
        {"-0", nullptr},    {"abc", nullptr},
        {"", nullptr},      {"0,000001", nullptr},
        {"7,25", "7,25"}, // two decimals at most
    };
    for (const auto& c : cases)
        expectStored(ClientRegistry::personalDiscount(QString::fromUtf8(c.typed)), c.stored, c.typed);
}

// Each row's stored value carries over from the last accepted one: after "80" is accepted, the
// refused "80,5" leaves "80". discountForEditing shows "0" for an empty field and the stored text
// otherwise.
TEST_F(ClientRegistryTest, PersonalDiscountFromZeroToEighty) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* stored; // `Скидка` afterwards; the previous value stays when refused
    };
    const Case cases[] = {
        {"7,3", true, "7,3"}, {"80", true, "80"},     {"80,5", false, "80"}, {"-1", false, "80"},
        {"abc", false, "80"}, {"80,01", false, "80"}, {"0", true, ""},       {"7.5", true, "7,5"},
        {"+5", false, "7,5"}, {" 12 ", true, "12"},
    };
    goTo(5);
    EXPECT_EQ(ClientRegistry::discountForEditing(clients), QStringLiteral("0"));
    for (const auto& c : cases) {
        EXPECT_EQ(ClientRegistry::personalDiscount(QString::fromUtf8(c.typed)).has_value(), c.accepted)
            << c.typed;
        EXPECT_EQ(ClientRegistry::setPersonalDiscount(clients, QString::fromUtf8(c.typed)), c.accepted)
            << c.typed;
        goTo(5);
        EXPECT_EQ(clients.field(QStringLiteral("Скидка")), QString::fromUtf8(c.stored)) << c.typed;
    }
    EXPECT_EQ(ClientRegistry::discountForEditing(clients), QStringLiteral("12"));
}

// Twenty characters are accepted, twenty-one are refused, and an empty number clears the field. An
// add with too long a number throws and adds nothing.
TEST_F(ClientRegistryTest, CardNumberOfAtMostTwentyCharacters) {
    goTo(3);
    const QString twenty(20, QLatin1Char('7'));
    EXPECT_TRUE(ClientRegistry::setCardNumber(clients, twenty));
    EXPECT_FALSE(ClientRegistry::setCardNumber(clients, twenty + QLatin1Char('7')));
    goTo(3);
    EXPECT_EQ(clients.field(QStringLiteral("№_Карты")), twenty);
    EXPECT_TRUE(ClientRegistry::setCardNumber(clients, QString()));
    goTo(3);
    EXPECT_EQ(clients.field(QStringLiteral("№_Карты")), QString());

    ClientCard card;
    card.surname = QStringLiteral("Новикова");
    card.cardNumber = twenty + QLatin1Char('7');
    EXPECT_THROW(ClientRegistry::addClient(clients, card, tmp.clock), DataError);
    EXPECT_EQ(clients.recordCount(), 13);
    // The refused card leaves nothing pending on the shared cursor.
    EXPECT_EQ(clients.state(), Table::State::Browse);
}

} // namespace
