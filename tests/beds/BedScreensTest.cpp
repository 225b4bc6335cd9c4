/*
 * Widget tests for BedPanel and LampWarningDialog, each built on its own. The panel tests check
 * its fixed size and initial disabled state, and how showPrices fills or hides the discount window
 * labels for each currency. The dialog's ten-second countdown is driven by calling tick() directly
 * rather than by waiting on its timer. Once the countdown ends, the continue button is enabled and
 * closes the dialog.
 */
#include "beds/BedPoll.h"
#include "beds/BedPriceTable.h"
#include "beds/ui/BedPanel.h"
#include "beds/ui/LampWarningDialog.h"
#include <QTimer>

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

using namespace helvant;

TEST(BedPanel, DesignStateAndPrices) {
    // The number given names the panel and fills its number box.
    BedPanel panel(7);
    EXPECT_EQ(panel.objectName(), QStringLiteral("BedPanel7"));
    EXPECT_EQ(panel.size(), QSize(306, 80));
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("NumberBox"))->text(), QStringLiteral("№7"));
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("ClientLabel"))->text(),
              QStringLiteral("Не выбран клиент"));
    EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Старт загара"));
    EXPECT_FALSE(panel.startButton()->isEnabled());
    EXPECT_FALSE(panel.resetButton()->isEnabled());
    EXPECT_EQ(panel.countdownLabel()->text(), QStringLiteral("0:00 из 0 минут"));

    BedPriceRow row{QStringLiteral("15,5"), true, QStringLiteral("9:00"), QStringLiteral("12:00"),
                    QStringLiteral("10")};
    // The minute price is shown as given. The window price gets its currency after two spaces, and
    // "рубли" becomes "руб.".
    panel.showPrices(row, QStringLiteral("KZT"));
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("PriceLabel"))->text(), QStringLiteral("15,5"));
    auto* window = panel.findChild<QLabel*>(QStringLiteral("WindowLabel"));
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->text(), QStringLiteral("9:00 - 12:00"));
    EXPECT_EQ(panel.windowPriceLabel()->text(), QStringLiteral("10  KZT"));
    panel.showPrices(row, QStringLiteral("рубли"));
    EXPECT_EQ(panel.windowPriceLabel()->text(), QStringLiteral("10  руб."));
    // A disabled window hides both labels rather than emptying them.
    row.windowEnabled = false;
    panel.showPrices(row, QStringLiteral("рубли"));
    EXPECT_TRUE(window->isHidden());
    EXPECT_TRUE(panel.windowPriceLabel()->isHidden());
}

TEST(LampWarningDialog, ButtonUnlocksAfterTenSeconds) {
    LampWarningDialog dialog;
    dialog.setWarning(
        QStringLiteral("У ламп в солярии №1 заканчивается время работы, их необходимо заменить!"));
    dialog.setDealer(QStringLiteral("+7 700"), QStringLiteral("ул. Абая, 1"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Необходимо заменить лампы!"));
    // Before the first tick, the caption is the bare count of 10.
    EXPECT_EQ(dialog.continueButton()->text(), QStringLiteral("10"));
    EXPECT_FALSE(dialog.continueButton()->isEnabled());
    EXPECT_TRUE(dialog.timer()->isActive());
    struct Step {
        int seconds;
        const char* caption;
        bool enabled;
    };
    // Each tick takes one second off, and the caption shows 10 minus the seconds passed. At 10 the
    // count is dropped, the button is enabled and the timer stops.
    const Step steps[] = {{1, "Продолжить работу (9)", false},
                          {5, "Продолжить работу (5)", false},
                          {9, "Продолжить работу (1)", false},
                          {10, "Продолжить работу", true}};
    int elapsed = 0;
    for (const auto& s : steps) {
        while (elapsed < s.seconds) {
            dialog.tick();
            ++elapsed;
        }
        EXPECT_EQ(dialog.continueButton()->text(), QString::fromUtf8(s.caption)) << s.seconds;
        EXPECT_EQ(dialog.continueButton()->isEnabled(), s.enabled) << s.seconds;
    }
    EXPECT_FALSE(dialog.timer()->isActive());
    // Once enabled, the button closes the dialog.
    dialog.continueButton()->click();
    EXPECT_FALSE(dialog.isVisible());
}
