#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace helvant {

class AppContext;
class BackgroundWork;
class CurrencyLabels;
class Prompt;
class ScannerLink;
class Table;
class TableCursorModel;

// The one window where the salon is configured: beds, prices and discounts, pass types,
// cumulative discounts, lamps, administrators and rights, and the barcode scanner. Every rule it
// applies lives in the subsystem that owns it; the screen only reads fields and calls them.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    // The code under which scanned codes reach this screen while it is open.
    static constexpr int screenCode = 2;

    SettingsScreen(AppContext& ctx, Prompt& prompt, ScannerLink& scanner, CurrencyLabels& currency,
                   QWidget* parent = nullptr);
    ~SettingsScreen() override;

    // Run after the bed count changed: the main window shows its panels for it and lays out again.
    void setBedCountChanged(std::function<void()> hook) { m_bedCountChanged = std::move(hook); }
    // Run after the reserved functions were stored.
    void setRightsChanged(std::function<void()> hook) { m_rightsChanged = std::move(hook); }

    // The initialisation's step: the rights check list, the bed count and the currency choice
    // from the settings record.
    void fillFromSettings();
    // The bed-count layout's step: only beds in use can be ticked for a new pass type.
    void applyBedCountToPassBeds(int bedCount);
    // A code from the scanner while this screen takes them.
    void putScannedCode(const QString& code);

    QTabWidget* tabs() const { return m_tabs; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildBedsTab();
    QWidget* buildAdminsTab();
    QWidget* buildPassTypesTab();
    QWidget* buildDiscountsTab();
    QWidget* buildLampsTab();
    QWidget* buildScannerTab();

    void onOpen();
    // A currency caption: "руб." as designed, "KZT" from the start-up in tenge.
    QLabel* moneyLabel();
    void reloadBeds();
    void fillWindowFromBed();
    void normalizeWindowFields();
    void updateButtons();
    void refreshAdminCaption();
    void refreshPassCaptions();
    void reloadDiscounts();
    void applyBedCount();
    void applyCurrency();
    void changeMinutePrice();
    void applyWindow();
    void addAdministrator();
    void changeSeniorPassword();
    void storeRights();
    void addPassType();
    void addControlSum();
    void deleteControlSum();
    void setIntervalDiscount();
    void applyLamps();
    void connectScanner();
    int selectedBed() const;

    AppContext& m_ctx;
    Prompt& m_prompt;
    ScannerLink& m_scanner;
    CurrencyLabels& m_currencyLabels;
    BackgroundWork* m_work;
    std::function<void()> m_bedCountChanged;
    std::function<void()> m_rightsChanged;

    std::unique_ptr<Table> m_beds;
    std::unique_ptr<Table> m_admins;
    std::unique_ptr<Table> m_passTypes;
    std::unique_ptr<Table> m_lamps;
    std::unique_ptr<Table> m_sums;
    std::unique_ptr<Table> m_intervals;

    QTabWidget* m_tabs = nullptr;

    // "Солярии"
    QTableView* m_bedGrid = nullptr;
    TableCursorModel* m_bedModel = nullptr;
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

    // "Администраторы"
    QTableView* m_adminGrid = nullptr;
    TableCursorModel* m_adminModel = nullptr;
    QCheckBox* m_showUnusedAdmins = nullptr;
    QPushButton* m_adminAccess = nullptr;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_surname = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_patronymic = nullptr;
    QLineEdit* m_phone = nullptr;
    QLabel* m_loginMark = nullptr;
    QLabel* m_adminDate = nullptr;
    QPushButton* m_addAdmin = nullptr;
    QLineEdit* m_seniorPassword = nullptr;
    QPushButton* m_changeSenior = nullptr;
    QPushButton* m_deleteSenior = nullptr;
    QListWidget* m_rights = nullptr;
    QPushButton* m_rightsApply = nullptr;

    // "Абонементы"
    QTableView* m_passGrid = nullptr;
    TableCursorModel* m_passModel = nullptr;
    QPushButton* m_passIssue = nullptr;
    QPushButton* m_passDiscount = nullptr;
    QCheckBox* m_showUnusedPasses = nullptr;
    QLineEdit* m_passName = nullptr;
    QLineEdit* m_passMinutes = nullptr;
    QLineEdit* m_passPrice = nullptr;
    QSpinBox* m_passMonths = nullptr;
    QCheckBox* m_passUnlimited = nullptr;
    QListWidget* m_passBeds = nullptr;
    QPushButton* m_addPass = nullptr;

    // "Накопительные скидки"
    QTableView* m_sumGrid = nullptr;
    TableCursorModel* m_sumModel = nullptr;
    QLineEdit* m_newSum = nullptr;
    QPushButton* m_addSum = nullptr;
    QPushButton* m_deleteSum = nullptr;
    QTableView* m_intervalGrid = nullptr;
    TableCursorModel* m_intervalModel = nullptr;
    QLineEdit* m_intervalDiscount = nullptr;
    QPushButton* m_setDiscount = nullptr;

    // "Лампы"
    QTableView* m_lampGrid = nullptr;
    TableCursorModel* m_lampModel = nullptr;
    QLineEdit* m_resource = nullptr;
    QLabel* m_lampDate = nullptr;
    QRadioButton* m_replaceLamps = nullptr;
    QRadioButton* m_changeResource = nullptr;
    QPushButton* m_lampsApply = nullptr;

    // "Сканер штрих-кода"
    QComboBox* m_scannerPort = nullptr;
    QComboBox* m_scannerSpeed = nullptr;
    QPushButton* m_scannerConnect = nullptr;
    QPlainTextEdit* m_scanned = nullptr;
    QPlainTextEdit* m_scannerLog = nullptr;
};

} // namespace helvant
