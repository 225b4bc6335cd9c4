#pragma once

#include "admin/WorkLog.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace helvant {

class AppContext;
class LoginDialog;
class Prompt;
class SeniorPasswordDialog;

// Who works: the login at start, the senior password item that unlocks the reserved functions
// or locks them again, and the work log of the run.
class AccessControl : public QObject {
    Q_OBJECT
public:
    // What is needed of the main window besides finding its senior password item by name.
    struct WindowHooks {
        std::function<void(const QString&)> setAdminStatus;
        std::function<void()> requestInitialisation;
        // Enables the reservable controls of the functions open now and disables the others.
        std::function<void()> applyRights;
    };

    // seniorItem is the window's item "Ввести пароль ст. администратора".
    AccessControl(AppContext& ctx, Prompt& prompt, QWidget& window, QAction& seniorItem, LoginDialog& login,
                  SeniorPasswordDialog& senior, WindowHooks hooks);

    // The login list from the names the initialisation read.
    void fillLoginList();
    // Modal login; "Выход" closes the main window.
    void showLogin();
    // The item "Ввести пароль ст. администратора": locks again while unlocked, else asks for
    // the senior password.
    void seniorItemChosen();
    // At program end: closes this run's work-log record (at the next start when the server can't
    // be reached now).
    void programEnd();

private:
    void loggedIn();
    QString notePath() const;

    AppContext& m_ctx;
    Prompt& m_prompt;
    QWidget& m_window;
    LoginDialog& m_login;
    SeniorPasswordDialog& m_senior;
    WindowHooks m_hooks;
    QAction* m_seniorItem;
    // This run's work-log record, once a login opened it.
    std::optional<WorkLog::Entry> m_opened;
};

} // namespace helvant
