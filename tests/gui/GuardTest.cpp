/*
 * Runs each case's work through runGuarded with a FakePrompt and expects a false result and
 * exactly one shown error: the exception's own text for DataError and NumberFormatError, and
 * kInternalErrorText for std::logic_error and std::out_of_range. Work that throws nothing makes
 * runGuarded return true and shows no error.
 */
#include "core/ui/Guard.h"

#include "support/FakePrompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace helvant;

// What the administrator sees when an event's work fails: the data layer's own sentence, but
// never a programmer's English text.
TEST(Guard, ShowsTheDataLayersTextButHidesAProgrammingError) {
    struct Case {
        const char* why;
        std::function<void()> work;
        QString shown;
    };
    const std::vector<Case> cases{
        {"a refused write keeps its text",
         [] { throw DataError(QStringLiteral("Таблица \"Клиенты\": запись не найдена")); },
         QStringLiteral("Таблица \"Клиенты\": запись не найдена")},
        {"a bad number keeps its text", [] { throw NumberFormatError("\"x\" не является числом"); },
         QStringLiteral("\"x\" не является числом")},
        {"a missing control is a fault of the program",
         [] { throw std::logic_error("the main window has no control N12"); }, kInternalErrorText},
        {"so is anything else", [] { throw std::out_of_range("vector::at"); }, kInternalErrorText},
    };
    for (const Case& c : cases) {
        // A new prompt for each case, so the count of one error holds for that case alone.
        FakePrompt prompt;
        EXPECT_FALSE(runGuarded(prompt, c.work)) << c.why;
        ASSERT_EQ(prompt.errors.size(), 1) << c.why;
        EXPECT_EQ(prompt.errors.first(), c.shown) << c.why;
    }

    // The success check gets its own prompt too, so errors from the cases above cannot leak into
    // it.
    FakePrompt prompt;
    EXPECT_TRUE(runGuarded(prompt, [] {}));
    EXPECT_TRUE(prompt.errors.isEmpty());
}
