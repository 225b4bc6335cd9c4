#pragma once

#include "board/BoardDiscovery.h"

#include <QObject>
#include <QStringList>

namespace helvant {

class AppContext;
class BoardNotFoundDialog;
class MainWindow;
class Prompt;

// The first step after the window appears: find the control board, or let the administrator
// choose a port or go on without it; then the login step. The search runs while the window
// stays live; the initialisation waits for it, as a run requested meanwhile takes place once
// the search is over.
class BoardStartup : public QObject {
    Q_OBJECT
public:
    BoardStartup(AppContext& ctx, MainWindow& window, BoardDiscovery& discovery, BoardNotFoundDialog& dialog,
                 Prompt& prompt);

    // Timer3's tick: stops the timer and runs the discovery once.
    void discover();

private:
    void searchOver(const BoardDiscovery::Result& result, const QString& firstPort,
                    const QStringList& listed);
    void releaseInitialisation();
    void boardFound(const QString& port, bool atStart);

    AppContext& m_ctx;
    MainWindow& m_window;
    BoardDiscovery& m_discovery;
    BoardNotFoundDialog& m_dialog;
    Prompt& m_prompt;
    bool m_initialisationHeld = false;
};

} // namespace helvant
