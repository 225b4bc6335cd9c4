#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace helvant {

class AppContext;
class CurrencyLabels;
class Prompt;
class Table;
class TableCursorModel;

// The settings tab "Солярии": the number of beds in use, each bed's minute price and daily
// discount window, and the currency.
class BedsTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Солярии");

    BedsTab(AppContext& ctx, Prompt& prompt, CurrencyLabels& currency, QWidget* parent = nullptr);
    ~BedsTab() override;

    // Run after the bed count changed: the main window shows its panels for it and lays out again.
    void setBedCountChanged(std::function<void()> hook) { m_bedCountChanged = std::move(hook); }
    // Run after a bed's minute price or discount window was stored: the bed panels show them at once.
    void setPricesChanged(std::function<void()> hook) { m_pricesChanged = std::move(hook); }

    // The bed count and the currency from the settings record.
    void fillFromSettings();
    // Each time the settings open: the beds read afresh, the first one selected.
    void open();

private:
    void buildSide(CurrencyLabels& currency);
    int selectedBed() const;
    void reloadBeds();
    void fillWindowFromBed();
    void normalizeWindowFields();
    void updateButtons();
    void applyBedCount();
    void applyCurrency();
    void changeMinutePrice();
    void applyWindow();

    AppContext& m_ctx;
    Prompt& m_prompt;
    std::function<void()> m_bedCountChanged;
    std::function<void()> m_pricesChanged;
    std::unique_ptr<Table> m_beds;

    QTableView* m_grid = nullptr;
    TableCursorModel* m_model = nullptr;
    QComboBox* m_bedCount = nullptr;
    QPushButton* m_bedCountApply = nullptr;
    QLineEdit* m_minutePrice = nullptr;
    QPushButton* m_changePrice = nullptr;
    QCheckBox* m_windowOn = nullptr;
    QSpinBox* m_startHour = nullptr;
    QSpinBox* m_startMinute = nullptr;
    QSpinBox* m_endHour = nullptr;
    QSpinBox* m_endMinute = nullptr;
    QLineEdit* m_windowPrice = nullptr;
    QPushButton* m_windowApply = nullptr;
    QComboBox* m_currency = nullptr;
    QPushButton* m_currencyApply = nullptr;
};

} // namespace helvant
