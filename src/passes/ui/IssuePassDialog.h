#pragma once

#include "passes/PassOffer.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace helvant {

class AppContext;
class Prompt;

// "Добавить абонемент": takes the number of the pass card for the pass type the receptionist
// chose on the Sale screen and stages the pass for the sale.
class IssuePassDialog : public QDialog {
    Q_OBJECT
public:
    // The scanner's code for this dialog.
    static constexpr int screenCode = 9;

    IssuePassDialog(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);

    // Modal, for the offered type; true when the pass was staged.
    bool openFor(const PassOffer& offer);
    // Shows the offer with an empty number, without showing the dialog.
    void prepare(const PassOffer& offer);
    // A scanned code goes into the number field.
    void putScannedCode(const QString& code);

signals:
    // The pass was staged under this number: the Sale screen shows it and adds its line.
    void passAdded(const QString& passNumber);

protected:
private:
    void checkNumber();
    void add();

    AppContext& m_ctx;
    Prompt& m_prompt;
    PassOffer m_offer;
    QLabel* m_client;
    QLabel* m_name;
    QLabel* m_minutes;
    QLabel* m_beds;
    QLabel* m_months;
    QLabel* m_price;
    QLabel* m_discounted;
    QLineEdit* m_number;
    QPushButton* m_add;
};

} // namespace helvant
