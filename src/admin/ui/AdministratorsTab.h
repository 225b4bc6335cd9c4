#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace helvant {

class AppContext;
class BackgroundWork;
class CheckList;
class Prompt;
class Table;
class TableCursorModel;

// The settings tab "Администраторы": the administrators, a new one, the senior password and the
// functions reserved to the senior administrator.
class AdministratorsTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Администраторы");

    AdministratorsTab(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);
    ~AdministratorsTab() override;

    // Run after the reserved functions were stored.
    void setRightsChanged(std::function<void()> hook) { m_rightsChanged = std::move(hook); }

    // The reserved functions from the settings record.
    void fillFromSettings();
    // Each time the settings open: the list read afresh, nothing typed for the senior password.
    void open();

private:
    void buildForms();
    void refreshCaption();
    void reloadList();
    void updateButtons();
    void switchAccess();
    void addAdministrator();
    void changeSeniorPassword();
    void storeRights();

    AppContext& m_ctx;
    Prompt& m_prompt;
    BackgroundWork* m_work;
    std::function<void()> m_rightsChanged;
    std::unique_ptr<Table> m_admins;

    QTableView* m_grid = nullptr;
    TableCursorModel* m_model = nullptr;
    QCheckBox* m_showUnused = nullptr;
    QPushButton* m_access = nullptr;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_surname = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_patronymic = nullptr;
    QLineEdit* m_phone = nullptr;
    QLabel* m_loginMark = nullptr;
    QLabel* m_date = nullptr;
    QPushButton* m_add = nullptr;
    QLineEdit* m_seniorPassword = nullptr;
    QPushButton* m_changeSenior = nullptr;
    QPushButton* m_deleteSenior = nullptr;
    CheckList* m_rights = nullptr;
    QPushButton* m_rightsApply = nullptr;
};

} // namespace helvant
