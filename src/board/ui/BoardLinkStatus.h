#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace helvant {

class AppContext;
class BoardLink;
class LinkWatchdog;
class MainWindow;

// What the program does when the board present stops answering, and when it answers again: the
// first status panel says "Нет связи", commands wait (the watched requester says the link is lost), and the
// link is opened afresh until the board answers; then the panel shows the board again and the waiting command
// goes out with the next tick.
class BoardLinkStatus : public QObject {
    Q_OBJECT
public:
    // The first status panel's text while the board answers.
    static inline const QString kBoardText = QStringLiteral("Плата управления");
    // How often the watchdog looks at the link.
    static constexpr int checkIntervalMs = 100;

    BoardLinkStatus(AppContext& ctx, MainWindow& window, BoardLink& link, LinkWatchdog& watchdog);

private:
    AppContext& m_ctx;
    MainWindow& m_window;
    BoardLink& m_link;
    LinkWatchdog& m_watchdog;
    QTimer* m_check;
};

} // namespace helvant
