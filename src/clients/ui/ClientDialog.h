#pragma once

#include "clients/ClientRegistry.h"
#include "core/Table.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace helvant {

class AppContext;
class Prompt;

// "Добавление клиента" / "Изменить данные о клиенте": the card of one client.
class ClientDialog : public QDialog {
    Q_OBJECT
public:
    // The code by which the scanner knows its codes go into the card number.
    static constexpr int screenCode = 4;

    ClientDialog(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);

    // Modal; true when the card was stored.
    bool runAdd();
    // On the current client of the list. The caller decides whether the client may be changed.
    bool runEdit();

    // Fills the fields for adding or for editing the current client, without showing the dialog.
    void prepareAdd();
    void prepareEdit();
    bool isAddMode() const { return m_add; }

    // A scanned code goes into "№ Карты клиента".
    void putScannedCode(const QString& code);

    // The card as the fields give it.
    ClientCard card() const;

private:
    bool runModal();
    void apply();
    // After another station changed the client being edited: the card shows him as stored now;
    // when he is gone from the list the card closes.
    void readAgain();
    // The action button is open only while the card names its client.
    void checkName();

    AppContext& m_ctx;
    Prompt& m_prompt;
    bool m_add = true;
    // The client being edited, as the card showed him.
    std::optional<Table::Mark> m_shown;
    // A stored birth date that does not read as a date; written back unless the tick is touched.
    QString m_unreadBirthDate;

    QLineEdit* m_surname;
    QLineEdit* m_firstName;
    QLineEdit* m_patronymic;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QCheckBox* m_birthTick;
    QDateEdit* m_birthDate;
    QLineEdit* m_cardNumber;
    QPushButton* m_action;
    QPushButton* m_cancel;
};

} // namespace helvant
