#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace helvant {

class AppContext;
class BackgroundWork;
class Prompt;

// "Ввести пароль ст. администратора": the senior password (or the master code) unlocks the
// reserved functions until the program ends or they are locked again. A wrong one says nothing.
class SeniorPasswordDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Ввести пароль ст. администратора");

    SeniorPasswordDialog(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);

    // Modal, with an empty field.
    void run();

    // "Вход": does nothing while unlocked or without a senior password.
    void enter();
    bool checking() const;
    // Esc: a check still running no longer unlocks.
    void reject() override;

signals:
    // seniorUnlocked is set; the dialog closes right after.
    void unlocked();
    void checked();

private:
    AppContext& m_ctx;
    Prompt& m_prompt;
    BackgroundWork* m_work;
    QLineEdit* m_password;
    QPushButton* m_enter;
    bool m_left = false;
};

} // namespace helvant
