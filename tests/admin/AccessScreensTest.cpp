/*
 * Checks how the main window's rights gate its reservable controls, and how the login and
 * senior-password dialogs set the current administrator and write the work log. The fixture names
 * the controls by object name and reads their enabled state whether they are actions or widgets.
 * setKeys writes one value under every rights key, makeAllAvailable marks each control as having
 * its screen, and tryLogin types into the login dialog and blocks until its checked signal.
 * logRecords counts the rows of the work log table, which the tests compare after logging in or
 * closing.
 */
#include "admin/Administrators.h"
#include "admin/Rights.h"
#include "admin/WorkLog.h"
#include "admin/ui/LoginDialog.h"
#include "admin/ui/SeniorPasswordDialog.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace helvant;
namespace A = Administrators;

namespace {

class AccessScreensTest : public ProgramFixture {
protected:
    LoginDialog& login() { return program->loginDialog(); }
    // Looks up an action in the main window by object name.
    QAction* action(const char* name) { return window().findChild<QAction*>(QString::fromUtf8(name)); }
    // Every reservable control, as if all their screens were there.
    std::vector<QObject*> reservableControls() {
        std::vector<QObject*> all;
        for (const QString& name : everything)
            all.push_back(window().findChild<QObject*>(name));
        return all;
    }
    void makeAllAvailable() {
        for (QObject* c : reservableControls())
            window().setAvailable(c);
    }
    // Actions are not widgets, so each kind is asked for its enabled state its own way.
    static bool enabled(QObject* c) {
        if (auto* a = qobject_cast<QAction*>(c))
            return a->isEnabled();
        return qobject_cast<QWidget*>(c)->isEnabled();
    }
    QStringList enabledNames() {
        QStringList names;
        for (QObject* c : reservableControls())
            if (enabled(c))
                names << c->objectName();
        return names;
    }
    void setKeys(const char* value) {
        // The same value goes under every rights key.
        for (const QString& key : Rights::keys())
            ctx().params.write(key, QString::fromUtf8(value));
    }
    int logRecords() { return Table(ctx().db, WorkLog::kTable).recordCount(); }
    // Types into the login dialog and waits for the check.
    void tryLogin(const QString& listText, const QString& password) {
        login().findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(listText);
        auto* field = login().findChild<QLineEdit*>(QStringLiteral("Edit1"));
        field->setText(password);
        QSignalSpy checked(&login(), &LoginDialog::checked);
        QTest::keyClick(field, Qt::Key_Return);
        // wait returns false when 20 seconds pass with no checked signal, and the assertion then
        // ends the test.
        ASSERT_TRUE(checked.wait(20000));
    }
    // The restore item is there when the program keeps its own backups, on a database file.
    const QStringList everything =
        QStringList{"N4", "N12", "Button7", "N3", "Button4", "N28", "N15", "N13", "N18", "Overview"} +
        (onServer ? QStringList() : QStringList{"RestoreBackup"});
};

} // namespace

TEST_F(AccessScreensTest, WithoutSeniorPasswordNoLoginEverythingOpenAndNoWorkLog) {
    makeAllAvailable();
    // No senior password is stored, so even keys set to "1" leave every control enabled.
    setKeys("1");
    // The login step skips the dialog and starts the initialisation timer; initialise then runs
    // that step directly.
    window().loginStep(true);
    EXPECT_FALSE(login().isVisible());
    EXPECT_TRUE(window().timer(MainWindow::Timer::Initialisation)->isActive());
    window().initialise();
    EXPECT_EQ(window().statusText(MainWindow::Status::Admin), QString());
    EXPECT_FALSE(action("Button8")->isVisible());
    EXPECT_EQ(enabledNames(), everything);
    EXPECT_EQ(ctx().currentAdmin, A::kSeniorName);
    window().close();
    // No one logged in, so closing adds nothing to the work log.
    EXPECT_EQ(logRecords(), 0);
}

TEST_F(AccessScreensTest, OrdinaryRightsDisableExactlyTheReservedControls) {
    makeAllAvailable();
    ctx().params.write(ParamKey::seniorPassword, QStringLiteral("$argon2id$stand-in"));
    // With a senior password stored and every key at "0", only RestoreBackup is withheld.
    setKeys("0");
    window().applyRights();
    // Restoring a backup replaces the whole database: only the senior administrator may.
    QStringList expected = everything;
    expected.removeAll(QStringLiteral("RestoreBackup"));
    EXPECT_EQ(enabledNames(), expected);

    // "1" under the N3 key takes both N3 and Button7 away.
    ctx().params.write(QStringLiteral("N3"), QStringLiteral("1"));
    window().applyRights();
    expected.removeAll(QStringLiteral("Button7"));
    expected.removeAll(QStringLiteral("N3"));
    EXPECT_EQ(enabledNames(), expected);

    // setAvailable with false keeps N18 disabled even after unlocking, while every other control,
    // RestoreBackup included, comes back.
    window().setAvailable(action("N18"), false); // a control without its screen stays disabled
    ctx().seniorUnlocked = true;
    window().applyRights();
    expected = everything;
    expected.removeAll(QStringLiteral("N18"));
    EXPECT_EQ(enabledNames(), expected);
}

TEST_F(AccessScreensTest, LoginDialogChecksAndOpensTheRun) {
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 3)));
    makeAllAvailable();
    A::setSeniorPassword(ctx().params, QStringLiteral("boss"));
    ASSERT_TRUE(A::add(ctx().db, clock, {QStringLiteral("anna"), QStringLiteral("pw"), {}, {}, {}, {}}));
    window().initialise(); // fills the list, as the run during the open dialog does
    EXPECT_EQ(login().logins(), (QStringList{A::kSeniorName, QStringLiteral("anna")}));
    EXPECT_EQ(login().findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(), A::kSeniorName);
    EXPECT_EQ(login().findChild<QLineEdit*>(QStringLiteral("Edit1"))->echoMode(), QLineEdit::Password);
    login().show();

    // A wrong password for a known login leaves the dialog open with its title; an unknown login
    // sets the error title instead.
    tryLogin(QStringLiteral("anna"), QStringLiteral("boss")); // a wrong password: nothing happens
    EXPECT_TRUE(login().isVisible());
    EXPECT_EQ(login().windowTitle(), QStringLiteral("Авторизация"));
    tryLogin(QStringLiteral("nobody"), QStringLiteral("pw"));
    EXPECT_TRUE(login().isVisible());
    EXPECT_EQ(login().windowTitle(), QStringLiteral("Ошибка! Пустой логин!"));
    EXPECT_EQ(ctx().currentAdmin, A::kSeniorName);
    EXPECT_EQ(logRecords(), 0);
    EXPECT_TRUE(prompt.errors.isEmpty());

    tryLogin(QStringLiteral("anna"), QStringLiteral("pw"));
    EXPECT_FALSE(login().isVisible());
    EXPECT_EQ(ctx().currentAdmin, QStringLiteral("anna"));
    EXPECT_FALSE(ctx().seniorUnlocked);
    EXPECT_EQ(window().statusText(MainWindow::Status::Admin),
              QStringLiteral("Администратор: anna, вход: 9:05:03"));
    EXPECT_TRUE(action("Button8")->isEnabled());
    EXPECT_TRUE(window().timer(MainWindow::Timer::Initialisation)->isActive());
    window().initialise(); // the run the login requested applies anna's rights
    EXPECT_FALSE(action("N15")->isEnabled());

    clock.set(QDateTime(QDate(2026, 3, 14), QTime(18, 0, 0)));
    window().close();
    Table log(ctx().db, WorkLog::kTable);
    log.first();
    // The log row holds the login, the date and both times, hours padded with a space: " 9:05:03".
    EXPECT_EQ(QStringList({log.field(WorkLog::kLogin), log.field(WorkLog::kDateIn),
                           log.field(WorkLog::kTimeIn), log.field(WorkLog::kTimeOut)}),
              (QStringList{"anna", "14.03.2026", " 9:05:03", " 18:00:00"}));
}

TEST_F(AccessScreensTest, EscapeInTheLoginDialogEndsTheProgram) {
    ctx().params.write(ParamKey::seniorPassword, QStringLiteral("$argon2id$stand-in"));
    window().show();
    // The Escape is queued so it lands while loginStep is waiting on the dialog; the call returns
    // with the main window hidden.
    QTimer::singleShot(0, &login(), [this] { QTest::keyClick(&login(), Qt::Key_Escape); });
    window().loginStep(false);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(logRecords(), 0);
}

TEST_F(AccessScreensTest, SeniorPasswordUnlocksAndTheItemLocksAgain) {
    makeAllAvailable();
    A::setSeniorPassword(ctx().params, QStringLiteral("boss"));
    ctx().currentAdmin = QStringLiteral("anna");
    window().setStatusText(MainWindow::Status::Admin, QStringLiteral("Администратор: anna, вход: 9:05:03"));
    window().applyRights();
    EXPECT_FALSE(action("N15")->isEnabled());

    auto& dialog = program->seniorPasswordDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ввести пароль ст. администратора"));
    dialog.show();
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    QSignalSpy checked(&dialog, &SeniorPasswordDialog::checked);
    // First the wrong password, which must leave the dialog open and nothing unlocked, then the
    // right one.
    for (const char* typed : {"pw", "boss"}) {
        field->setText(QString::fromUtf8(typed));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(checked.wait(20000));
        if (QByteArray(typed) == "pw") {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_FALSE(ctx().seniorUnlocked);
        }
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(ctx().seniorUnlocked);
    EXPECT_TRUE(action("N15")->isEnabled());
    EXPECT_EQ(ctx().currentAdmin, QStringLiteral("anna"));
    EXPECT_EQ(window().statusText(MainWindow::Status::Admin),
              QStringLiteral("Администратор: anna, вход: 9:05:03"));
    EXPECT_EQ(logRecords(), 0);

    // Triggering Button8 while unlocked locks again at once and opens no dialog.
    action("Button8")->trigger(); // unlocked: locks again, no dialog
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(ctx().seniorUnlocked);
    EXPECT_FALSE(action("N15")->isEnabled());
}
