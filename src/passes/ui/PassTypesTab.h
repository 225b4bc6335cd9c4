#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace helvant {

class AppContext;
class CheckList;
class CurrencyLabels;
class Prompt;
class Table;
class TableCursorModel;

// The settings tab "Абонементы": the pass types, their issue and discount, and a new type.
class PassTypesTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Абонементы");

    PassTypesTab(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent = nullptr);
    ~PassTypesTab() override;

    // Each time the settings open: the types read afresh, the new type's fields empty.
    void open();
    // The bed-count layout's step: only beds in use can be ticked for a new type.
    void applyBedCount(int bedCount);

private:
    void buildAddBox(CurrencyLabels& currency);
    void refreshCaptions();
    void updateButtons();
    void addPassType();

    AppContext& m_ctx;
    Prompt& m_prompt;
    std::unique_ptr<Table> m_types;

    QTableView* m_grid = nullptr;
    TableCursorModel* m_model = nullptr;
    QPushButton* m_issue = nullptr;
    QPushButton* m_discount = nullptr;
    QCheckBox* m_showUnused = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_minutes = nullptr;
    QLineEdit* m_price = nullptr;
    QSpinBox* m_months = nullptr;
    QCheckBox* m_unlimited = nullptr;
    CheckList* m_beds = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace helvant
