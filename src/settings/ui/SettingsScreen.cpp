#include "settings/ui/SettingsScreen.h"

#include "core/AppContext.h"
#include "core/ui/Guard.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace helvant {

// A top-level window that only holds a QTabWidget and the Tab records added to it, in their order.
// fillFromSettings calls every tab's fillFromSettings that is set, and each show calls every tab's
// opened that is set. While the window is shown it holds an ActiveScreenScope under screenCode,
// made in showEvent and dropped in hideEvent.
SettingsScreen::SettingsScreen(AppContext& ctx, Prompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_prompt(prompt), m_tabs(new QTabWidget(this)) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Настройки"));
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
}

void SettingsScreen::addTab(Tab tab) {
    m_tabs->addTab(tab.page, tab.caption);
    m_tabList.push_back(std::move(tab));
    // Large enough for every tab so far. The tab widget is asked itself: the layout keeps the
    // hint it had before this tab while the screen is hidden.
    const QMargins margins = layout()->contentsMargins();
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    // Example: a tab hint of 900×700 with margins 9 on each side gives 918×718, widened to at
    // least 1000×640, so 1000×718.
    resize((m_tabs->sizeHint() + frame).expandedTo(QSize(1000, 640)));
}

void SettingsScreen::setFirstTab(QWidget* page) {
    m_tabs->setCurrentWidget(page);
}

void SettingsScreen::fillFromSettings() {
    for (const Tab& tab : m_tabList)
        if (tab.fillFromSettings)
            tab.fillFromSettings();
}

void SettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    runGuarded(m_prompt, [this] {
        // The claim is made before the tabs' opened callbacks run; emplace replaces any claim
        // still held.
        m_screenClaim.emplace(m_ctx, screenCode);
        for (const Tab& tab : m_tabList)
            if (tab.opened)
                tab.opened();
    });
}

void SettingsScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Dropped on every hide, so the claim lasts only while the window is shown.
    m_screenClaim.reset();
}

} // namespace helvant
