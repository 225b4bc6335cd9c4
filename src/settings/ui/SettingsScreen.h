#pragma once

#include "core/ui/ActiveScreenScope.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QTabWidget;

namespace helvant {

class AppContext;
class Prompt;

// The one window where the salon is configured. It only hosts the tabs: each tab belongs to the
// subsystem whose rules it edits, and the program adds them in their order.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    // The code under which scanned codes reach this screen while it is open.
    static constexpr int screenCode = 2;

    // One tab and what the screen asks of it.
    struct Tab {
        QWidget* page = nullptr;
        QString caption;
        // Each time the screen opens.
        std::function<void()> opened;
        // The initialisation's step: the tab's choices from the settings record.
        std::function<void()> fillFromSettings;
    };

    SettingsScreen(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);

    // Adds the tab after those added before; the screen takes the page.
    void addTab(Tab tab);
    // The tab shown when the screen first opens.
    void setFirstTab(QWidget* page);

    // The initialisation's step: every tab's choices from the settings record.
    void fillFromSettings();

    QTabWidget* tabs() const { return m_tabs; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The scanner's codes come here while the screen is open.
    std::optional<ActiveScreenScope> m_screenClaim;
    AppContext& m_ctx;
    Prompt& m_prompt;
    QTabWidget* m_tabs;
    std::vector<Tab> m_tabList;
};

} // namespace helvant
