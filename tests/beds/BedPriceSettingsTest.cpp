/*
 * Unit tests for the BedPriceSettings free functions. They cover price text checks, hour and
 * minute arrow steps, and keeping a discount window's end after its start. They also cover
 * formatting a window into its stored record, reading stored "H:MM" times back, and writing to one
 * bed's row of the "Солярии" table in a temporary database. Most tests are tables of typed input
 * and expected result, with each failure printed alongside its input.
 */
#include "beds/BedPriceSettings.h"

#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace helvant;
using namespace helvant::BedPriceSettings;

namespace {

// Converts UTF-8 literals so the Cyrillic expected values compare as QString.
QString txt(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TEST(BedPriceSettings, PricesMustBeNumbersAboveZero) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Accepted are comma or dot decimals and surrounding spaces. Rejected are zero in any form, a
    // sign, empty text, letters and a trailing unit.
    const Case cases[] = {
        {"15", true},    {"13,87", true}, {"0,01", true}, {"13.87", true}, {" 15 ", true}, {"0", false},
        {"0,00", false}, {"-1", false},   {"+15", false}, {"", false},     {"abc", false}, {"15 руб", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkPrice(txt(c.typed)).has_value(), c.accepted) << '"' << c.typed << '"';
}

// In these cases the hour arrow stops at 6 going down and at 23 going up, even for a step of 5
// from 22. The minute arrow stops at 0 and at 60.
TEST(BedPriceSettings, WindowArrowsStayInRange) {
    EXPECT_EQ(stepHour(6, -1), 6);
    EXPECT_EQ(stepHour(9, 1), 10);
    EXPECT_EQ(stepHour(23, 1), 23);
    EXPECT_EQ(stepHour(22, 5), 23);
    EXPECT_EQ(stepMinute(0, -1), 0);
    EXPECT_EQ(stepMinute(59, 1), 60);
    EXPECT_EQ(stepMinute(60, 1), 60);
}

TEST(BedPriceSettings, WindowEndIsKeptAfterItsStart) {
    struct Case {
        WindowTimes typed;
        WindowTimes kept;
    };
    // When the end hour is before the start hour, it is raised to the start hour. Then, on the
    // same hour, an end minute not after the start minute becomes start minute + 1. So 12:00-9:00
    // gives 12:00-12:01, while 9:00-8:30 gives 9:30, since 30 is already after 0.
    const Case cases[] = {
        {{9, 0, 12, 0}, {9, 0, 12, 0}},   // nothing to do
        {{9, 30, 10, 0}, {9, 30, 10, 0}}, // later hour, earlier minute is fine
        {{9, 0, 8, 30}, {9, 0, 9, 30}},   // end hour raised, minute already after the start
        {{9, 30, 8, 10}, {9, 30, 9, 31}}, // end hour raised, then the minute
        {{9, 30, 9, 30}, {9, 30, 9, 31}}, // equal minutes
        {{9, 30, 9, 15}, {9, 30, 9, 31}}, {{9, 30, 9, 45}, {9, 30, 9, 45}}, {{12, 0, 9, 0}, {12, 0, 12, 1}},
    };
    for (const auto& c : cases) {
        const WindowTimes kept = normalizeWindow(c.typed);
        EXPECT_EQ(kept, c.kept) << c.typed.startHour << ':' << c.typed.startMinute << '-' << c.typed.endHour
                                << ':' << c.typed.endMinute;
    }
}

TEST(BedPriceSettings, WindowRecordWritesTwoDigitMinutes) {
    // Minutes are padded to two digits, the price "10.50" is stored as "10,5", and the flag is
    // written as Да or Нет.
    const auto rec = windowRecord({9, 5, 12, 0}, txt("10.50"), true);
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->windowStart, txt("9:05"));
    EXPECT_EQ(rec->windowEnd, txt("12:00"));
    EXPECT_EQ(rec->windowPrice, txt("10,5"));
    EXPECT_EQ(rec->windowFlag, txt("Да"));

    // A disabled window is still normalized, so 10:00-9:00 is stored as 10:00-10:01.
    const auto off = windowRecord({10, 0, 9, 0}, txt("10"), false);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->windowStart, txt("10:00"));
    EXPECT_EQ(off->windowEnd, txt("10:01"));
    EXPECT_EQ(off->windowFlag, txt("Нет"));

    // A price that fails the check gives no record at all.
    EXPECT_FALSE(windowRecord({9, 0, 12, 0}, txt("0"), true).has_value());
    EXPECT_FALSE(windowRecord({9, 0, 12, 0}, txt("abc"), true).has_value());
    EXPECT_EQ(minuteText(7), txt("07"));
    EXPECT_EQ(minuteText(45), txt("45"));
}

TEST(BedPriceSettings, StoredWindowTimesReadBack) {
    struct Case {
        const char* stored;
        std::optional<std::pair<int, int>> fields;
    };
    // Only "H:MM" with numeric parts reads back. A missing, non-numeric or extra part gives
    // nullopt.
    const Case cases[] = {
        {"9:05", std::pair{9, 5}}, {"12:00", std::pair{12, 0}}, {"", std::nullopt},
        {"9", std::nullopt},       {"9:x", std::nullopt},       {"9:00:00", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readWindowTime(txt(c.stored)), c.fields) << '"' << c.stored << '"';
}

TEST(BedPriceSettings, WritesOnlyTheRowOfTheChosenBed) {
    TempDatabase tmp;
    // Opens the table anew on each call, so every read sees what the store functions wrote.
    const auto field = [&](int bed, const char* name) {
        Table beds(*tmp.db, txt("Солярии"));
        EXPECT_TRUE(beds.locate(txt("№"), QString::number(bed)));
        return beds.field(txt(name));
    };
    // Decimal 17.50 is stored with a comma and no trailing zero, and the neighbouring beds keep
    // 15.
    ASSERT_TRUE(storeMinutePrice(*tmp.db, 3, Decimal::parse("17.50")));
    EXPECT_EQ(field(3, "Цена минуты"), txt("17,5"));
    EXPECT_EQ(field(2, "Цена минуты"), txt("15"));
    EXPECT_EQ(field(4, "Цена минуты"), txt("15"));

    // The window 10:30-10:15 is normalized to end at 10:31 before it is stored.
    const auto record = windowRecord({10, 30, 10, 15}, txt("8"), true);
    ASSERT_TRUE(record.has_value());
    ASSERT_TRUE(storeWindow(*tmp.db, 3, *record));
    EXPECT_EQ(field(3, "СкидкаС"), txt("10:30"));
    EXPECT_EQ(field(3, "СкидкаДо"), txt("10:31"));
    EXPECT_EQ(field(3, "СкидкаЦена"), txt("8"));
    EXPECT_EQ(field(3, "Скидка"), txt("Да"));
    EXPECT_EQ(field(2, "СкидкаС"), txt("9:00"));

    // No row for the bed: nothing is written anywhere.
    EXPECT_FALSE(storeMinutePrice(*tmp.db, 17, Decimal(20)));
    EXPECT_FALSE(storeWindow(*tmp.db, 17, *record));
    Table beds(*tmp.db, txt("Солярии"));
    for (beds.first(); !beds.eof(); beds.next()) {
        if (beds.field(txt("№")) != txt("3")) {
            EXPECT_EQ(beds.field(txt("Цена минуты")), txt("15")) << beds.field(txt("№")).toStdString();
        }
    }
}
