/*
 * Creates one BedPanel for each bed inside the window's panel places and connects its buttons to
 * BedPoll and to the openCancel hook. The window's bed-poll timer drives BedPoll, and each polled
 * answer updates the matching panel. The window's initialisation steps are filled with the lamp
 * check, the lamp warning and the price fill. showLampWarning reads the result that checkLamps
 * left behind, so it must run after the check. Every handler runs through runGuarded with the
 * prompt.
 */
#include "beds/ui/BedColumn.h"
#include "core/SharedTables.h"

#include "beds/BedPoll.h"
#include "beds/BedPriceTable.h"
#include "beds/ui/BedPanel.h"
#include "beds/ui/LampWarningDialog.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/ui/CurrencyLabels.h"
#include "core/ui/Guard.h"
#include "core/ui/MainWindow.h"

#include <QTimer>

namespace helvant {

BedColumn::BedColumn(AppContext& ctx, MainWindow& window, BedPoll& poll, CurrencyLabels& currency,
                     LampWarningDialog& lampWarning, Prompt& prompt)
    : QObject(&window), m_ctx(ctx), m_window(window), m_poll(poll), m_prompt(prompt),
      m_lampWarning(lampWarning) {
    for (int bed = 1; bed <= kMaxBeds; ++bed) {
        auto* p = new BedPanel(bed, window.bedPanelPlace(bed));
        p->move(2, 2);
        // Stored at bed − 1, the index that panel(bed) reads back.
        m_panels[static_cast<std::size_t>(bed - 1)] = p;
        currency.add(p->currencyLabel());
        currency.add(p->windowPriceLabel());
        connect(p, &BedPanel::startClicked, this,
                [this](int b) { runGuarded(m_prompt, [&] { m_poll.requestStartStop(b); }); });
        // openCancel is read at click time, so it may be set after construction; while it is
        // unset, the reset button does nothing.
        connect(p, &BedPanel::resetClicked, this, [this](int b) {
            if (openCancel)
                runGuarded(m_prompt, [&] { openCancel(b); });
        });
    }
    connect(window.timer(MainWindow::Timer::BedPoll), &QTimer::timeout, this, &BedColumn::pollTick);
    // Each answer is shown with the context's current minutes and cancel flag for that bed.
    m_poll.setPolledHandler([this](const BedPoll::Polled& polled) {
        runGuarded(m_prompt, [&] {
            const auto b = static_cast<std::size_t>(polled.bed);
            panel(polled.bed)
                ->showDisplay(bedDisplay(polled.status, m_ctx.bedMinutes[b], m_ctx.bedCancelAllowed[b]));
        });
    });

    auto& steps = window.steps();
    steps.lampCheck = [this] {
        checkLamps();
    };
    steps.showLampWarning = [this] {
        showLampWarning();
    };
    steps.fillBedPrices = [this] {
        fillPrices();
    };
}

void BedColumn::pollTick() {
    runGuarded(m_prompt, [this] { m_poll.tick(); });
}

void BedColumn::fillPrices() {
    for (int bed = 1; bed <= kMaxBeds; ++bed)
        if (const auto row = loadBedPriceRow(m_ctx.db, bed))
            panel(bed)->showPrices(*row, m_ctx.currencyWord);
}

void BedColumn::checkLamps() {
    // The first run looks at every bed; later runs at the beds in use.
    m_lastCheck = LampHours::check(m_ctx.db, m_ctx.clock.today(), m_firstCheck ? kMaxBeds : m_ctx.bedCount);
    // Later runs check only beds 1..bedCount; the first run covered all kMaxBeds.
    m_firstCheck = false;
    // Every unreadable row is shown together in one error, one line each.
    if (!m_lastCheck.problems.isEmpty())
        m_prompt.showError(QStringLiteral("Не удалось проверить лампы:\n") +
                           m_lastCheck.problems.join(QLatin1Char('\n')));
}

void BedColumn::showLampWarning() {
    // Without a flagged bed no dialog appears; otherwise exec blocks until the dialog is closed.
    if (!m_lastCheck.anyWarning())
        return;
    m_lampWarning.setWarning(LampHours::warningText(m_lastCheck));
    m_lampWarning.setDealer(m_ctx.dealerPhone, m_ctx.dealerAddress);
    m_lampWarning.exec();
}

} // namespace helvant
