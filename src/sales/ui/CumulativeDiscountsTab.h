#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;
class QTableView;

namespace helvant {

class AppContext;
class Prompt;
class Table;
class TableCursorModel;

// The settings tab "Накопительные скидки": the control sums and the discount of each interval
// between them.
class CumulativeDiscountsTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Накопительные скидки");

    CumulativeDiscountsTab(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);
    ~CumulativeDiscountsTab() override;

    // Each time the settings open: both tables read afresh.
    void open() { reload(); }

private:
    void reload();
    void updateButtons();
    void addControlSum();
    void deleteControlSum();
    void setIntervalDiscount();

    AppContext& m_ctx;
    Prompt& m_prompt;
    std::unique_ptr<Table> m_sums;
    std::unique_ptr<Table> m_intervals;

    QTableView* m_sumGrid = nullptr;
    TableCursorModel* m_sumModel = nullptr;
    QLineEdit* m_newSum = nullptr;
    QPushButton* m_addSum = nullptr;
    QPushButton* m_deleteSum = nullptr;
    QTableView* m_intervalGrid = nullptr;
    TableCursorModel* m_intervalModel = nullptr;
    QLineEdit* m_intervalDiscount = nullptr;
    QPushButton* m_setDiscount = nullptr;
};

} // namespace helvant
