#pragma once

#include "board/BoardDiscovery.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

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

    // Where stations share the board and another station drives it, what the board's status panel
    // says instead (nothing when this station drives it): the search is then left out and the
    // program goes on without opening a port.
    void setBoardElsewhere(std::function<std::optional<QString>()> elsewhere) {
        m_elsewhere = std::move(elsewhere);
    }
    // Called whenever a search is over: with true when the board is found and its port open,
    // with false when the program goes on without it.
    void setSearchListener(std::function<void(bool found)> searched) { m_searched = std::move(searched); }
    // The station takes the board over from another: the search runs again, without the dialog.
    void takeOver();

    static inline const QString kElsewhereText = QStringLiteral("Плата на другом рабочем месте");
    static inline const QString kElsewhereSilentText =
        QStringLiteral("Плата на другом рабочем месте не отвечает");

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
    std::function<std::optional<QString>()> m_elsewhere;
    std::function<void(bool)> m_searched;
};

} // namespace helvant
