#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace helvant {

class AppContext;
class CurrencyLabels;
class Prompt;

// "Добавить товар" (TForm8): a new article in a chosen group. While it is open, scanned codes go
// into its barcode field. As the name is typed the shared goods list shows the chosen group, so
// the receptionist sees what is there already.
class AddGoodsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int screenCode = 8;

    AddGoodsDialog(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent = nullptr);

    // The groups offered, first one chosen.
    void setGroups(const QStringList& groups);
    void appendGroup(const QString& group);
    void removeGroup(const QString& group);
    // Called after the shared goods list was filtered or got a record, to show it again.
    void setListChanged(std::function<void()> listChanged) { m_listChanged = std::move(listChanged); }

    // Modal, with empty name and barcode and the price "0,00".
    void run();
    void prepare();
    void putScannedCode(const QString& code);
    QString chosenGroup() const;

    QComboBox* groupList() const { return m_group; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* barcodeField() const { return m_barcode; }
    QLineEdit* priceField() const { return m_price; }
    QCheckBox* stockBox() const { return m_bringIn; }
    QSpinBox* quantityField() const { return m_quantity; }
    QPushButton* addButton() const { return m_add; }
    void add();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameChanged();
    void check();
    void showChosenGroup();

    AppContext& m_ctx;
    Prompt& m_prompt;
    std::function<void()> m_listChanged;
    QComboBox* m_group;
    QLineEdit* m_name;
    QLineEdit* m_barcode;
    QLineEdit* m_price;
    QComboBox* m_discount;
    QComboBox* m_piece;
    QCheckBox* m_bringIn;
    QSpinBox* m_quantity;
    QPushButton* m_add;
};

} // namespace helvant
