#include "core/NameOrder.h"
#include "core/Table.h"

#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

using namespace helvant;

namespace {

int sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// The UTF-8 form, which the database's collation runs.
int compareStored(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return NameOrder::compareUtf8(
        reinterpret_cast<const unsigned char*>(x.constData()), static_cast<int>(x.size()),
        reinterpret_cast<const unsigned char*>(y.constData()), static_cast<int>(y.size()));
}

// Each list is in the expected order; every pair of it is compared both ways, in both forms.
void expectOrder(const QStringList& list) {
    for (int i = 0; i < list.size(); ++i)
        for (int j = 0; j < list.size(); ++j) {
            const int expected = i < j ? -1 : i > j ? 1 : 0;
            const std::string pair = list[i].toStdString() + " / " + list[j].toStdString();
            EXPECT_EQ(sign(NameOrder::compare(list[i], list[j])), expected) << "UTF-16: " << pair;
            EXPECT_EQ(sign(compareStored(list[i], list[j])), expected) << "UTF-8: " << pair;
        }
}

} // namespace

TEST(NameOrder, SortsAsARussianReaderExpects) {
    const QStringList lists[] = {
        {QStringLiteral("Абрамова"), QStringLiteral("бобров"), QStringLiteral("Ежова"),
         QStringLiteral("елкина"), QStringLiteral("Ёлкина"), QStringLiteral("Ельцова"),
         QStringLiteral("Жукова"), QStringLiteral("Яковлева")},
        // Blanks and punctuation, then digits, then Cyrillic, then Latin.
        {QStringLiteral("Анна"), QStringLiteral("Анна Мария"), QStringLiteral("Анна-Мария"),
         QStringLiteral("Анна1"), QStringLiteral("Аннаб"), QStringLiteral("Anna")},
        // Kazakh letters follow the Russian letter they are built on.
        {QStringLiteral("Ахметова"), QStringLiteral("Әлиева"), QStringLiteral("Бекова"),
         QStringLiteral("Кусаинова"), QStringLiteral("Қасымова"), QStringLiteral("Лаптева"),
         QStringLiteral("Усенова"), QStringLiteral("Ұлықбек"), QStringLiteral("Үсенова"),
         QStringLiteral("Фролова")},
    };
    for (const QStringList& list : lists)
        expectOrder(list);
    EXPECT_EQ(NameOrder::compare(QStringLiteral("ИВАНОВА"), QStringLiteral("иванова")), 0);
    EXPECT_EQ(compareStored(QStringLiteral("ИВАНОВА"), QStringLiteral("иванова")), 0);
}

namespace {

// Names with characters beyond the basic plane, in order: symbols go with the punctuation by code
// point (after U+E000…U+FFFD, whose UTF-16 units are above a surrogate's), letters of other
// scripts after the Latin ones.
const QStringList kBeyondTheBasicPlane{QStringLiteral("Анна"),
                                       QStringLiteral("Анна!"),
                                       QStringLiteral("Анна\uE000"),
                                       QStringLiteral("Анна\uFFFD"),
                                       QString::fromUtf8("Анна\U0001F31E"),
                                       QString::fromUtf8("Анна\U0001F31E!"),
                                       QString::fromUtf8("Анна\U000F0000"),
                                       QStringLiteral("Анна1"),
                                       QStringLiteral("Аннаб"),
                                       QStringLiteral("Аннаz"),
                                       QString::fromUtf8("Анна\U0001D400"),
                                       QString::fromUtf8("Анна\U00020000")};

} // namespace

TEST(NameOrder, CharactersBeyondTheBasicPlaneHaveOnePlaceInBothForms) {
    expectOrder(kBeyondTheBasicPlane);
}

// The order the file's collation keeps: the client list sorted by name (along the name index)
// and a plain ORDER BY, on names written in reverse order.
TEST(NameOrder, TheDatabaseSortsNamesInTheSameOrder) {
    TempDatabase tmp;
    const QString surname = QStringLiteral("Фамилия");
    Table clients(*tmp.db, QStringLiteral("Клиенты"));
    for (auto it = kBeyondTheBasicPlane.crbegin(); it != kBeyondTheBasicPlane.crend(); ++it) {
        clients.insert();
        clients.setField(surname, *it);
        clients.post();
    }
    clients.setSort(surname);
    QStringList listed;
    for (clients.first(); !clients.eof(); clients.next())
        listed << clients.field(surname);
    EXPECT_EQ(listed, kBeyondTheBasicPlane + QStringList{QStringLiteral("Клиент")}); // the delivered one

    QSqlQuery q(tmp.db->connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"Фамилия\" FROM \"Клиенты\" WHERE \"Фамилия\" <> 'Клиент' "
                                      "ORDER BY \"Фамилия\" COLLATE hv_name")));
    QStringList ordered;
    while (q.next())
        ordered << q.value(0).toString();
    EXPECT_EQ(ordered, kBeyondTheBasicPlane);
}
