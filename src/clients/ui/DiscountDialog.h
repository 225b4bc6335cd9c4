#pragma once

#include "core/Table.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace helvant {

class AppContext;
class Prompt;

// "Установить скидку для клиента ": the personal discount of the current client.
class DiscountDialog : public QDialog {
    Q_OBJECT
public:
    DiscountDialog(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);

    // Modal, on the current client of the list; true when the discount was stored.
    bool run();
    // Shows the current client and the stored discount, without showing the dialog.
    void prepare();

private:
    void apply();

    AppContext& m_ctx;
    Prompt& m_prompt;
    QLabel* m_client;
    QLineEdit* m_discount;
    QPushButton* m_apply;
    QPushButton* m_cancel;
    // The client as the dialog showed him.
    std::optional<Table::Mark> m_shown;
};

} // namespace helvant
