#pragma once

#include "sales/Basket.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace helvant {

// The goods quantity dialog (TForm12): the quantity of measured goods, when they are added to
// the basket or when a basket line is changed. "Ввод" is enabled only for a quantity above 0.
class QuantityDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Change };
    static constexpr int quantityMaxLength = 7;

    explicit QuantityDialog(QWidget* parent = nullptr);

    // Shows the entry without opening the dialog.
    void prepare(const QuantityEntry& entry, Mode mode);
    // Modal; the typed quantity after "Ввод", nothing after "Отмена".
    std::optional<QString> run(const QuantityEntry& entry, Mode mode);

    QLineEdit* quantityField() const { return m_quantity; }
    QPushButton* enterButton() const { return m_enter; }
    QString sumText() const;

private:
    void quantityChanged();

    Decimal m_unit;
    QLabel* m_code;
    QLabel* m_name;
    QLabel* m_price;
    QLabel* m_discounted;
    QLineEdit* m_quantity;
    QLabel* m_sum;
    QPushButton* m_cancel;
    QPushButton* m_enter;
};

} // namespace helvant
