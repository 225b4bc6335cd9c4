/*
 * A modal login dialog: the administrator is picked or typed in an editable combo box, the
 * password is typed, and enter hands the check to BackgroundWork. The stored login data is read
 * before the check starts. The background step computes the result from a copy of it, and the
 * finishing step writes back what the check returned. Then, unless the dialog was left meanwhile,
 * the finishing step sets the context and accepts. m_left is set by reject and cleared by run.
 * Every finished check re-enables Вход and emits checked, whatever its outcome.
 */
#include "admin/ui/LoginDialog.h"

#include "admin/Login.h"
#include "core/AppContext.h"
#include "core/ui/BackgroundWork.h"
#include "core/ui/Guard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace helvant {

LoginDialog::LoginDialog(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx),
      m_prompt(prompt), m_work(new BackgroundWork(prompt, this)) {
    setObjectName(QStringLiteral("TForm11"));
    setWindowTitle(kCaption);
    setModal(true);

    m_logins = new QComboBox;
    m_logins->setObjectName(QStringLiteral("ComboBox1"));
    m_logins->setEditable(true);
    // Editable so that a login can be typed. NoInsert keeps typed text out of the list, while
    // currentText still carries it to the check.
    m_logins->setInsertPolicy(QComboBox::NoInsert);
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("Edit1"));
    m_password->setAccessibleName(QStringLiteral("Пароль"));
    m_password->setEchoMode(QLineEdit::Password);
    m_enter = new QPushButton(QStringLiteral("Вход"));
    m_enter->setObjectName(QStringLiteral("Button1"));
    m_enter->setDefault(true);
    m_exit = new QPushButton(QStringLiteral("Выход"));
    m_exit->setObjectName(QStringLiteral("Button2"));
    // Only Вход reacts to Enter.
    m_exit->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_enter);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Выберите администратора")));
    layout->addWidget(m_logins);
    layout->addWidget(new QLabel(QStringLiteral("Введите пароль (если пароль установлен)")));
    layout->addWidget(m_password);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_enter, &QPushButton::clicked, this, [this] { enter(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_work, &BackgroundWork::finished, this, [this] {
        m_enter->setEnabled(true);
        emit checked();
    });
}

void LoginDialog::setLogins(const QStringList& names) {
    m_logins->clear();
    m_logins->addItems(names);
    // An empty list leaves nothing selected (index -1), so currentText is whatever gets typed.
    m_logins->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

QStringList LoginDialog::logins() const {
    QStringList names;
    for (int i = 0; i < m_logins->count(); ++i)
        names << m_logins->itemText(i);
    return names;
}

bool LoginDialog::run() {
    // Each showing starts as not left, with the normal title (an unknown login may have changed
    // it) and an empty password.
    m_left = false;
    setWindowTitle(kCaption);
    m_password->clear();
    m_password->setFocus();
    return exec() == QDialog::Accepted;
}

bool LoginDialog::checking() const {
    return m_work->busy();
}

void LoginDialog::enter() {
    // A second Вход while a check runs is ignored, whether it comes from a click or from Enter on
    // the default button.
    if (checking())
        return;
    runGuarded(m_prompt, [this] {
        // Senior rights drop at every attempt, before the outcome is known, so a failed login
        // never keeps an earlier unlock.
        m_ctx.seniorUnlocked = false;
        const QString listText = m_logins->currentText();
        const QString password = m_password->text();
        // Read before the work starts; the background step sees only its copies of listText,
        // password and before.
        const Login::Stored before = Login::readStored(m_ctx.db, m_ctx.params, listText);
        auto result = std::make_shared<Login::Result>();
        m_enter->setEnabled(false);
        m_work->run([=] { *result = Login::check(listText, password, before); },
                    [this, before, result] {
                        // Stored before any early return, so a failed check, or one that ends
                        // after Выход, still writes what the check returned.
                        Login::storeRewritten(m_ctx.db, m_ctx.params, before, result->stored);
                        if (m_left)
                            return;
                        // An unknown login only changes the title; the dialog stays open, and run
                        // restores the title.
                        if (result->unknownLogin)
                            setWindowTitle(kUnknownLoginCaption);
                        if (!result->success)
                            return;
                        // The context is set before loggedIn is emitted, because its handlers read
                        // currentAdmin.
                        m_ctx.seniorUnlocked = result->seniorUnlocked;
                        m_ctx.currentAdmin = result->currentAdmin;
                        m_password->clear();
                        emit loggedIn();
                        accept();
                    });
    });
}

void LoginDialog::reject() {
    m_left = true;
    QDialog::reject();
}

} // namespace helvant
