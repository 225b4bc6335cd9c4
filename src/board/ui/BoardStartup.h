#pragma once

#include <QObject>

namespace helvant {

class AppContext;
class BoardDiscovery;
class BoardNotFoundDialog;
class MainWindow;
class Prompt;

// The first step after the window appears: find the control board, or let the administrator
// choose a port or go on without it; then the login step.
class BoardStartup : public QObject {
    Q_OBJECT
public:
    BoardStartup(AppContext& ctx, MainWindow& window, BoardDiscovery& discovery, BoardNotFoundDialog& dialog,
                 Prompt& prompt);

    // Timer3's tick: stops the timer and runs the discovery once.
    void discover();

private:
    void runDiscovery();
    void boardFound(const QString& port, bool atStart);

    AppContext& m_ctx;
    MainWindow& m_window;
    BoardDiscovery& m_discovery;
    BoardNotFoundDialog& m_dialog;
    Prompt& m_prompt;
};

} // namespace helvant
