/*
 * Connects the watchdog's three actions, passed in this order, to the status panel and the link,
 * then polls the watchdog every checkIntervalMs.
 */
#include "board/ui/BoardLinkStatus.h"

#include "board/BoardLink.h"
#include "board/LinkWatchdog.h"
#include "core/AppContext.h"
#include "core/ui/MainWindow.h"

#include <QTimer>

namespace helvant {

BoardLinkStatus::BoardLinkStatus(AppContext& ctx, MainWindow& window, BoardLink& link, LinkWatchdog& watchdog)
    : QObject(&window), m_ctx(ctx), m_window(window), m_link(link), m_watchdog(watchdog),
      m_check(new QTimer(this)) {
    m_watchdog.setActions({
        [this] { m_window.setStatusText(MainWindow::Status::Board, MainWindow::kNoLinkText); },
        [this] { m_link.reopenLink(); },
        [this] { m_window.setStatusText(MainWindow::Status::Board, kBoardText); },
    });
    m_check->setInterval(checkIntervalMs);
    connect(m_check, &QTimer::timeout, this, [this] {
        // With no board present the watchdog is never consulted, so it neither shows the lost link
        // nor reopens a port.
        if (m_ctx.boardPresent)
            m_watchdog.check();
    });
    m_check->start();
}

} // namespace helvant
