#include "passes/ExpiredPassMarks.h"

#include "clients/ClientRegistry.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <vector>

using namespace helvant;

namespace {

const QString kNo = QStringLiteral("№");

class ExpiredPassTest : public ::testing::Test {
protected:
    // Clients 2 to 13, in the order of their numbers; some hold a pass number.
    void SetUp() override {
        clients.setSort(kNo);
        const char* passes[] = {"120", "1234", "", "", "", "", "312", "", "", "", "99", "12"};
        for (int i = 0; i < 12; ++i) {
            ClientCard card;
            card.surname = QStringLiteral("Постоянная%1").arg(i + 2);
            ClientRegistry::addClient(clients, card, tmp.clock);
            if (*passes[i] != 0)
                setCurrentPass(QString::fromUtf8(passes[i]));
        }
        clients.first();
    }

    // What a sale of a pass would leave in the client's record.
    void setCurrentPass(const QString& pass) {
        clients.edit();
        clients.setField(QStringLiteral("№_абон"), pass);
        clients.post();
    }

    void addPass(const QString& number, const QString& validUntil) {
        passes.insert();
        passes.setField(QStringLiteral("№Абонемента"), number);
        passes.setField(QStringLiteral("ДействуетДо"), validUntil);
        passes.post();
    }
    TempDatabase tmp; // 16.12.2026 10:00
    Table clients{*tmp.db, QStringLiteral("Клиенты")};
    Table passes{*tmp.db, QStringLiteral("Абонементы")};
};

TEST(ExpiredPass, BeforeTodayOnly) {
    const Date today = Date::fromDmy(16, 12, 2026);
    struct Case {
        const char* validUntil;
        bool expired;
    };
    const Case cases[] = {
        {"15.12.2026", true},  {"16.12.2026", false}, {"17.12.2026", false}, {"31.12.2025", true},
        {"01.01.2027", false}, {"31.02.2026", false}, {"", false},           {"вчера", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpiredPassMarks::isExpired(QString::fromUtf8(c.validUntil), today), c.expired)
            << c.validUntil;
}

TEST_F(ExpiredPassTest, MarksTheClientsWhosePassRanOut) {
    addPass(QStringLiteral("120"), QStringLiteral("15.12.2026"));  // client 2: yesterday
    addPass(QStringLiteral("1234"), QStringLiteral("16.12.2026")); // client 3: today
    addPass(QStringLiteral("312"), QStringLiteral("31.02.2026"));  // client 8: not a date
    addPass(QStringLiteral("12"), QStringLiteral("01.01.2020"));   // client 13: long ago
    addPass(QStringLiteral("12"), QStringLiteral("01.01.2030"));   // a later record of the same number
    // Client 12's pass 99 is not in the table at all.
    ExpiredPassMarks marks(*tmp.db, clients, tmp.clock);

    std::vector<int> marked;
    for (int row = 0; row < clients.recordCount(); ++row)
        if (marks.markedAt(row))
            marked.push_back(clients.fieldAt(row + 1, kNo).toInt());
    EXPECT_EQ(marked, (std::vector<int>{2, 13}));
    EXPECT_FALSE(marks.markedAt(-1));
    EXPECT_FALSE(marks.markedAt(clients.recordCount()));
}

TEST_F(ExpiredPassTest, FollowsTheDayAndChangesOfThePasses) {
    addPass(QStringLiteral("120"), QStringLiteral("15.12.2026"));
    addPass(QStringLiteral("1234"), QStringLiteral("16.12.2026"));
    ExpiredPassMarks marks(*tmp.db, clients, tmp.clock);
    ASSERT_TRUE(marks.markedAt(1));  // client 2
    ASSERT_FALSE(marks.markedAt(2)); // client 3

    tmp.clock.set(QDateTime(QDate(2026, 12, 17), QTime(0, 0, 1)));
    EXPECT_TRUE(marks.markedAt(2));

    ASSERT_TRUE(passes.locate(QStringLiteral("№Абонемента"), QStringLiteral("120")));
    passes.edit();
    passes.setField(QStringLiteral("ДействуетДо"), QStringLiteral("16.01.2027")); // prolonged
    passes.post();
    EXPECT_FALSE(marks.markedAt(1));
}

TEST_F(ExpiredPassTest, PaintingAScreenOfRowsLooksUpOnce) {
    // Many clients with passes, as on a busy salon's list.
    for (int i = 0; i < 150; ++i) {
        ClientCard card;
        card.surname = QStringLiteral("Клиентка%1").arg(i);
        ClientRegistry::addClient(clients, card, tmp.clock);
        setCurrentPass(QStringLiteral("P%1").arg(i));
        addPass(QStringLiteral("P%1").arg(i),
                i % 2 == 0 ? QStringLiteral("01.12.2026") : QStringLiteral("01.12.2027"));
    }
    ClientRegistry::quickSearch(clients, QStringLiteral("Клиентка"));
    ASSERT_EQ(clients.recordCount(), 150);
    ExpiredPassMarks marks(*tmp.db, clients, tmp.clock);

    // A grid paints the rows it shows, cell by cell and more than once.
    for (int paint = 0; paint < 3; ++paint)
        for (int row = 0; row < 30; ++row)
            for (int cell = 0; cell < 10; ++cell)
                EXPECT_EQ(marks.markedAt(row), row % 2 == 0) << row;
    EXPECT_EQ(marks.lookups(), 1);

    // Scrolling down a screen needs one more look-up, not one per row.
    for (int row = 100; row < 130; ++row)
        EXPECT_EQ(marks.markedAt(row), row % 2 == 0) << row;
    EXPECT_EQ(marks.lookups(), 2);

    marks.forget();
    EXPECT_TRUE(marks.markedAt(0));
    EXPECT_EQ(marks.lookups(), 3);
}

} // namespace
