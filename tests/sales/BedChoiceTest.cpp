#include "sales/BedChoice.h"

#include <gtest/gtest.h>

using namespace helvant;

namespace {

TEST(BedChoice, ReadsAPassBedList) {
    EXPECT_EQ(BedChoice::parseBedList(QStringLiteral("1,2,10")), (QList<int>{1, 2, 10}));
    EXPECT_EQ(BedChoice::parseBedList(QStringLiteral("5")), (QList<int>{5}));
    EXPECT_TRUE(BedChoice::parseBedList(QString()).isEmpty());
    EXPECT_EQ(BedChoice::parseBedList(QStringLiteral("0,3,x,17,3")), (QList<int>{3}));
}

TEST(BedChoice, OffersFreeBedsInUseOfThePass) {
    AppContext::PerBed<bool> busy{};
    busy[2] = true;
    const auto pass = BedChoice::choose(QList<int>{2, 5}, busy, 9);
    EXPECT_EQ(pass.selected, 5);
    for (int bed = 1; bed <= 16; ++bed)
        EXPECT_EQ(pass.enabled[static_cast<std::size_t>(bed)], bed == 5) << bed;

    const auto any = BedChoice::choose(std::nullopt, busy, 3);
    EXPECT_EQ(any.selected, 1);
    EXPECT_TRUE(any.enabled[3]);
    EXPECT_FALSE(any.enabled[2]);
    EXPECT_FALSE(any.enabled[4]) << "bed 4 is not in use";

    // A pass bed is preferred when the choice is free.
    EXPECT_EQ(BedChoice::choose(std::nullopt, busy, 9, {2, 7}).selected, 7);

    // The booked bed comes first when it is free and the pass allows it; otherwise the usual rule.
    EXPECT_EQ(BedChoice::choose(std::nullopt, busy, 9, {7}, 4).selected, 4);
    EXPECT_EQ(BedChoice::choose(std::nullopt, busy, 9, {7}, 2).selected, 7) << "booked bed busy";
    EXPECT_EQ(BedChoice::choose(QList<int>{5}, busy, 9, {5}, 4).selected, 5) << "not a bed of the pass";
    EXPECT_EQ(BedChoice::choose(std::nullopt, busy, 3, {}, 9).selected, 1) << "booked bed not in use";

    // A pass on beds not in use leaves nothing.
    const auto none = BedChoice::choose(QList<int>{10, 11}, busy, 9);
    EXPECT_EQ(none.selected, 0);
}

} // namespace
