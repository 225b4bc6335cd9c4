#pragma once

#include "shop/StockChange.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace helvant {

class AppContext;
class Prompt;

// "Изменить количество товара" (TForm21): brings goods in, writes them off or sets the counted
// stock of the article that was selected in the shared goods list when it opened, and logs the
// movement. The change goes to that article by its code, wherever the list stands meanwhile.
// The choice and the amount stay from one opening to the next. However it closes, the goods list
// is left unfiltered, on that article.
class ChangeQuantityDialog : public QDialog {
    Q_OBJECT
public:
    ChangeQuantityDialog(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);

    // Shows the current article of the shared goods list, without showing the dialog; false when
    // the list has none.
    bool prepare();
    // Modal; true when the stock was changed.
    bool run();

    void choose(StockChange::Action action);
    StockChange::Action action() const;
    QLineEdit* amountField() const { return m_amount; }
    QPushButton* changeButton() const { return m_change; }
    // The stock the change will leave, or why it can't be made.
    QLabel* resultLabel() const { return m_result; }
    // The change as the button makes it; errors are shown and the dialog stays open.
    void change();

protected:
    void done(int result) override;

private:
    void amountChanged();

    AppContext& m_ctx;
    Prompt& m_prompt;
    QString m_code; // the article it was opened for
    QLabel* m_name;
    QLabel* m_group;
    QLabel* m_stock;
    QButtonGroup* m_actions;
    QLineEdit* m_amount;
    QPushButton* m_change;
    QLabel* m_result;
};

} // namespace helvant
