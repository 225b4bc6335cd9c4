#include "core/NameOrder.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

using namespace helvant;

TEST(NameOrder, SortsAsARussianReaderExpects) {
    // Each list is in the expected order; every pair of it is compared both ways.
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
        for (int i = 0; i < list.size(); ++i)
            for (int j = 0; j < list.size(); ++j) {
                const int got = NameOrder::compare(list[i], list[j]);
                const int expected = i < j ? -1 : i > j ? 1 : 0;
                EXPECT_EQ(got < 0   ? -1
                          : got > 0 ? 1
                                    : 0,
                          expected)
                    << list[i].toStdString() << " / " << list[j].toStdString();
            }
    EXPECT_EQ(NameOrder::compare(QStringLiteral("ИВАНОВА"), QStringLiteral("иванова")), 0);
}
