#pragma once

#include "beds/LampHours.h"
#include "core/SharedTables.h"

#include <QObject>

#include <array>
#include <functional>

namespace helvant {

class AppContext;
class BedPanel;
class BedPoll;
class CurrencyLabels;
class LampWarningDialog;
class MainWindow;
class Prompt;

// The sixteen bed panels of the main window and what drives them: the poll tick, the start
// buttons, the prices and the lamp check of the initialisation.
class BedColumn : public QObject {
    Q_OBJECT
public:
    BedColumn(AppContext& ctx, MainWindow& window, BedPoll& poll, CurrencyLabels& currency,
              LampWarningDialog& lampWarning, Prompt& prompt);

    BedPanel* panel(int bed) const { return m_panels[static_cast<std::size_t>(bed - 1)]; }

    // One tick of Timer1; the polled bed's panel follows when its answer comes.
    void pollTick();
    // The price labels of every panel, from the beds' price records.
    void fillPrices();
    // The lamp check of the initialisation; a record that cannot be checked is reported once.
    void checkLamps();
    // Shown when the last lamp check found worn lamps; returns when it is closed.
    void showLampWarning();

    // The cancellation of a bed's sold session, once it exists.
    std::function<void(int bed)> openCancel;

private:
    AppContext& m_ctx;
    MainWindow& m_window;
    BedPoll& m_poll;
    Prompt& m_prompt;
    LampWarningDialog& m_lampWarning;
    std::array<BedPanel*, kMaxBeds> m_panels{};
    LampHours::CheckResult m_lastCheck;
    bool m_firstCheck = true;
};

} // namespace helvant
