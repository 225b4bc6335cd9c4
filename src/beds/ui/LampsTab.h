#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace helvant {

class AppContext;
class Prompt;
class Table;
class TableCursorModel;

// The settings tab "Лампы": each bed's lamp hours, and new lamps or a changed resource.
class LampsTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Лампы");

    LampsTab(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);
    ~LampsTab() override;

    // Each time the settings open: the lamps read afresh, today's date shown.
    void open();

private:
    void updateButtons();
    void applyLamps();

    AppContext& m_ctx;
    Prompt& m_prompt;
    std::unique_ptr<Table> m_lamps;

    QTableView* m_grid = nullptr;
    TableCursorModel* m_model = nullptr;
    QLineEdit* m_resource = nullptr;
    QLabel* m_date = nullptr;
    QRadioButton* m_replaceLamps = nullptr;
    QRadioButton* m_changeResource = nullptr;
    QPushButton* m_apply = nullptr;
};

} // namespace helvant
