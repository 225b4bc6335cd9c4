#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace helvant {

class AppContext;
class Prompt;

// "Присвоить № Карты": the loyalty card number of the current client.
class CardNumberDialog : public QDialog {
    Q_OBJECT
public:
    // The code by which the scanner knows its codes go into this dialog's field.
    static constexpr int screenCode = 17;

    CardNumberDialog(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);

    // Modal, on the current client of the list; true when the number was stored. The field
    // keeps the text of its previous use.
    bool run();

    // A scanned code goes into the field.
    void putScannedCode(const QString& code);

private:
    void apply();

    AppContext& m_ctx;
    Prompt& m_prompt;
    QLineEdit* m_number;
    QPushButton* m_apply;
};

} // namespace helvant
