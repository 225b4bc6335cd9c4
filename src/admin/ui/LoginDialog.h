#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace helvant {

class AppContext;
class BackgroundWork;
class Prompt;

// "Авторизация": who works with the program. It is left through "Вход" with a valid password or
// through "Выход" (also Esc), which ends the program. A wrong password says nothing.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Авторизация");
    static inline const QString kUnknownLoginCaption = QStringLiteral("Ошибка! Пустой логин!");

    LoginDialog(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);

    // Replaces the list and selects its first entry.
    void setLogins(const QStringList& names);
    QStringList logins() const;

    // Modal; true after a successful login.
    bool run();

    // "Вход": the checks run off the screen's thread; the dialog closes on success.
    void enter();
    // True while a "Вход" is being checked.
    bool checking() const;
    // "Выход" and Esc.
    void reject() override;

signals:
    // currentAdmin and seniorUnlocked are set; the dialog closes right after.
    void loggedIn();
    // A "Вход" has been checked, whatever its outcome.
    void checked();

private:
    AppContext& m_ctx;
    Prompt& m_prompt;
    BackgroundWork* m_work;
    QComboBox* m_logins;
    QLineEdit* m_password;
    QPushButton* m_enter;
    QPushButton* m_exit;
    bool m_left = false;
};

} // namespace helvant
