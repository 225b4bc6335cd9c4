/*
 * Runs the board search once at start-up and routes its result. A found board is marked present,
 * its port saved and the login step entered. A missing board leads to the port dialog, whose
 * outcome decides between connecting, going on without it, or closing the window. An
 * initialisation pending when the search begins is held back and requested again once the search
 * ends. takeOver repeats the search without the dialog and only reports the result.
 */
#include "board/ui/BoardStartup.h"

#include "board/BoardDiscovery.h"
#include "board/ui/BoardLinkStatus.h"
#include "board/ui/BoardNotFoundDialog.h"
#include "core/AppContext.h"
#include "core/InstallSettings.h"
#include "core/ui/Guard.h"
#include "core/ui/MainWindow.h"

#include <QTimer>

namespace helvant {

BoardStartup::BoardStartup(AppContext& ctx, MainWindow& window, BoardDiscovery& discovery,
                           BoardNotFoundDialog& dialog, Prompt& prompt)
    : QObject(&window), m_ctx(ctx), m_window(window), m_discovery(discovery), m_dialog(dialog),
      m_prompt(prompt) {
    // The timer is stopped on its first tick, so each timer start gives one search.
    connect(window.timer(MainWindow::Timer::BoardSearch), &QTimer::timeout, this, &BoardStartup::discover);
    connect(&discovery, &BoardDiscovery::attemptStarted, this, [this](int n, int total, const QString& port) {
        m_window.setStatusText(MainWindow::Status::Board,
                               QStringLiteral("Поиск платы: %1 из %2").arg(n).arg(total));
        m_window.setStatusToolTip(MainWindow::Status::Board, port);
    });
}

void BoardStartup::discover() {
    // Stopping first keeps a later tick from starting a second search.
    m_window.timer(MainWindow::Timer::BoardSearch)->stop();
    if (m_discovery.isRunning())
        return;
    // The initialisation due from start-up waits until the search is over.
    m_initialisationHeld = m_window.timer(MainWindow::Timer::Initialisation)->isActive();
    m_window.timer(MainWindow::Timer::Initialisation)->stop();
    // When the elsewhere callback names a status text, no port is opened: the held initialisation
    // is released straight away and login goes on without a board.
    if (const auto elsewhere = m_elsewhere ? m_elsewhere() : std::nullopt) {
        releaseInitialisation();
        m_ctx.discoveryDone = true;
        m_window.setStatusText(MainWindow::Status::Board, *elsewhere);
        m_window.loginStep(false, false);
        return;
    }
    // When runGuarded returns false, no search callback will come to release the initialisation,
    // so it is released here.
    const bool started = runGuarded(m_prompt, [this] {
        const QStringList listed = BoardDiscovery::availablePorts();
        const QString first = BoardDiscovery::firstPort(m_ctx.settings.boardPort(), listed);
        // first and listed are captured by value, so searchOver gets exactly the list the search
        // was run over.
        m_discovery.run(first, listed, [this, first, listed](const BoardDiscovery::Result& result) {
            // The initialisation is released before searchOver's modal dialog, so it can run while
            // the dialog is open.
            releaseInitialisation();
            runGuarded(m_prompt, [&] { searchOver(result, first, listed); });
        });
    });
    if (!started)
        releaseInitialisation();
}

void BoardStartup::takeOver() {
    if (m_discovery.isRunning())
        return;
    runGuarded(m_prompt, [this] {
        const QStringList listed = BoardDiscovery::availablePorts();
        const QString first = BoardDiscovery::firstPort(m_ctx.settings.boardPort(), listed);
        // Unlike discover, a takeover leaves discoveryDone, the saved port and the login step
        // untouched and shows no dialog.
        m_discovery.run(first, listed, [this](const BoardDiscovery::Result& result) {
            if (!result.found) {
                m_window.setStatusText(MainWindow::Status::Board, MainWindow::kNoLinkText);
                if (m_searched)
                    m_searched(false);
                return;
            }
            m_ctx.boardPresent = true;
            m_window.setStatusText(MainWindow::Status::Board, BoardLinkStatus::kBoardText);
            m_window.setStatusToolTip(MainWindow::Status::Board, result.port);
            if (m_searched)
                m_searched(true);
        });
    });
}

// Clearing the flag makes a second call request nothing.
void BoardStartup::releaseInitialisation() {
    if (m_initialisationHeld)
        m_window.requestInitialisation();
    m_initialisationHeld = false;
}

void BoardStartup::searchOver(const BoardDiscovery::Result& result, const QString& firstPort,
                              const QStringList& listed) {
    if (result.found) {
        boardFound(result.port, true);
        return;
    }
    m_window.setStatusText(MainWindow::Status::Board, MainWindow::kNoLinkText);
    m_window.setStatusToolTip(MainWindow::Status::Board, QString());
    QStringList ports = listed;
    // A configured port the system no longer lists is still offered, at the top; for instance, a
    // saved port missing from the listed ports becomes the dialog's first entry.
    if (!firstPort.isEmpty() && !ports.contains(firstPort))
        ports.prepend(firstPort);
    m_dialog.setPorts(ports);
    m_dialog.prepare();
    // exec() blocks in a nested event loop until finish is called; Undecided cannot come back
    // because the dialog refuses every other way out.
    switch (m_dialog.exec()) {
    case BoardNotFoundDialog::Connected:
        boardFound(m_dialog.connectedPort(), false);
        break;
    case BoardNotFoundDialog::WithoutBoard:
        m_ctx.discoveryDone = true;
        if (m_searched)
            m_searched(false);
        // The initialisation has run while the dialog was open; going on asks for no other.
        m_window.loginStep(false, false);
        break;
    case BoardNotFoundDialog::Quit:
        m_window.close();
        break;
    default:
        break;
    }
}

void BoardStartup::boardFound(const QString& port, bool atStart) {
    m_ctx.boardPresent = true;
    m_ctx.discoveryDone = true;
    m_window.setStatusText(MainWindow::Status::Board, BoardLinkStatus::kBoardText);
    m_window.setStatusToolTip(MainWindow::Status::Board, port);
    if (m_searched)
        m_searched(true);
    // The next start tries this port first.
    if (m_ctx.settings.boardPort() != port)
        m_ctx.settings.setBoardPort(port);
    // atStart tells the login step whether the board came from the automatic search (true) or from
    // the dialog (false).
    m_window.loginStep(atStart, true);
}

} // namespace helvant
