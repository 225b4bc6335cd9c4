/*
 * Checks that goodsCountText and monthsCountText put the count before the noun form its last
 * digits call for: one form after 1, another after 2 to 4, and the many-form otherwise, including
 * 11 to 14.
 */
#include "core/Plural.h"

#include <gtest/gtest.h>

using namespace helvant;

// For example, 112 ends in 2, but its last two digits are 12, a teen, so it takes the same form as
// 5.
TEST(Plural, CountsTakeTheFormOfTheirLastDigitsAndTheTeensTakeTheMany) {
    const struct {
        long long count;
        const char* goods;
        const char* months;
    } cases[] = {
        {0, "0 товаров", "0 месяцев"},        {1, "1 товар", "1 месяц"},
        {2, "2 товара", "2 месяца"},          {4, "4 товара", "4 месяца"},
        {5, "5 товаров", "5 месяцев"},        {11, "11 товаров", "11 месяцев"},
        {12, "12 товаров", "12 месяцев"},     {14, "14 товаров", "14 месяцев"},
        {21, "21 товар", "21 месяц"},         {22, "22 товара", "22 месяца"},
        {60, "60 товаров", "60 месяцев"},     {101, "101 товар", "101 месяц"},
        {111, "111 товаров", "111 месяцев"},  {112, "112 товаров", "112 месяцев"},
        {1002, "1002 товара", "1002 месяца"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(goodsCountText(c.count), QString::fromUtf8(c.goods)) << c.count;
        EXPECT_EQ(monthsCountText(c.count), QString::fromUtf8(c.months)) << c.count;
    }
}
