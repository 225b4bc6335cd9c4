/*
 * Tests bedPanelWindowTexts, which turns a bed's price row and currency name into the discount
 * window's time range and price labels.
 */
#include "beds/BedPriceTable.h"

#include <gtest/gtest.h>

using namespace helvant;

namespace {

QString txt(const char* text) {
    return QString::fromUtf8(text);
}

// A bed at 15 per minute with an enabled 9:00-12:00 window at the given price.
BedPriceRow windowBed(const char* windowPrice = "10") {
    return BedPriceRow{txt("15"), true, txt("9:00"), txt("12:00"), txt(windowPrice)};
}

} // namespace

TEST(BedPriceTable, BedPanelWindowLabels) {
    // "рубли" is shown as "руб." while KZT passes unchanged, each after two spaces. A disabled
    // window gives empty texts.
    const auto rub = bedPanelWindowTexts(windowBed("10,5"), txt("рубли"));
    EXPECT_EQ(rub.window, txt("9:00 - 12:00"));
    EXPECT_EQ(rub.price, txt("10,5  руб."));
    EXPECT_EQ(bedPanelWindowTexts(windowBed(), txt("KZT")).price, txt("10  KZT"));
    const auto none = bedPanelWindowTexts(BedPriceRow{txt("15"), false, {}, {}, {}}, txt("KZT"));
    EXPECT_TRUE(none.window.isEmpty());
    EXPECT_TRUE(none.price.isEmpty());
}
