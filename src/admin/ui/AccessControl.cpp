/*
 * Ties the login and senior password dialogs to the main window and to this run's work-log record.
 * The constructor wires the dialogs' signals and the senior item, and each handler runs under
 * runGuarded so that an error goes to the prompt. It also closes an exit that an earlier run left
 * as a note. A successful login opens the record kept in m_opened. programEnd closes that record,
 * or writes it as a note for the next start when the server can't be reached.
 */
#include "admin/ui/AccessControl.h"

#include "admin/Login.h"
#include "admin/WorkLog.h"
#include "admin/ui/LoginDialog.h"
#include "admin/ui/SeniorPasswordDialog.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/ui/Guard.h"

#include <QAction>
#include <QWidget>

namespace helvant {

AccessControl::AccessControl(AppContext& ctx, Prompt& prompt, QWidget& window, QAction& seniorItem,
                             LoginDialog& login, SeniorPasswordDialog& senior, WindowHooks hooks)
    : QObject(&window), m_ctx(ctx), m_prompt(prompt), m_window(window), m_login(login), m_senior(senior),
      m_hooks(std::move(hooks)), m_seniorItem(&seniorItem) {
    // LoginDialog sets currentAdmin before it emits loggedIn, so loggedIn can read the
    // administrator who just entered.
    connect(&m_login, &LoginDialog::loggedIn, this, [this] { runGuarded(m_prompt, [this] { loggedIn(); }); });
    connect(&m_senior, &SeniorPasswordDialog::unlocked, this,
            [this] { runGuarded(m_prompt, [this] { m_hooks.applyRights(); }); });
    // The exit of a run that ended while the server couldn't be reached.
    runGuarded(m_prompt, [this] { WorkLog::closeNoted(m_ctx.db, notePath()); });
    // The item stays enabled until a login decides: loggedIn then enables and shows it only for an
    // ordinary administrator.
    m_seniorItem->setEnabled(true);
    connect(m_seniorItem, &QAction::triggered, this,
            [this] { runGuarded(m_prompt, [this] { seniorItemChosen(); }); });
}

void AccessControl::fillLoginList() {
    m_login.setLogins(m_ctx.loginNames);
}

void AccessControl::showLogin() {
    if (!m_login.run())
        m_window.close();
}

void AccessControl::loggedIn() {
    m_hooks.requestInitialisation();
    m_hooks.setAdminStatus(Login::statusText(m_ctx.currentAdmin, m_ctx.clock.now()));
    const bool ordinary = Login::isOrdinary(m_ctx.currentAdmin);
    m_seniorItem->setEnabled(ordinary);
    m_seniorItem->setVisible(ordinary);
    // Kept so that programEnd can still note this record's exit when the database is unreachable
    // at close.
    m_opened = WorkLog::openRecord(m_ctx.db, m_ctx.clock, m_ctx.currentAdmin);
}

void AccessControl::seniorItemChosen() {
    // While unlocked, choosing the item locks again at once, with no dialog. The dialog's unlocked
    // signal reapplies the rights in the other direction.
    if (m_ctx.seniorUnlocked) {
        m_ctx.seniorUnlocked = false;
        m_hooks.applyRights();
        return;
    }
    m_senior.run();
}

void AccessControl::programEnd() {
    try {
        WorkLog::closeAtEnd(m_ctx.db, m_ctx.clock, m_ctx.currentAdmin);
    } catch (const DataError&) {
        // Only a lost connection is handled here; any other data error goes on to the caller.
        if (!m_ctx.db.connectionLost())
            throw;
        // The server can't be reached: the next start writes the exit.
        if (m_opened)
            WorkLog::leaveExitNote(notePath(), *m_opened, m_ctx.clock.now());
    }
}

QString AccessControl::notePath() const {
    return WorkLog::notePath(m_ctx.settings.dataDirectory());
}

} // namespace helvant
