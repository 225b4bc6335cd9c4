#pragma once

#include <QDialog>

#include <functional>

class QLabel;

namespace helvant {

class AppContext;

// "О программе": the program's name, the dealer's page and contacts.
class AboutScreen : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    // openUrl defaults to the system's browser.
    AboutScreen(AppContext& ctx, QWidget* mainWindow, UrlOpener openUrl = {}, QWidget* parent = nullptr);

    void openDealerPage();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContext& m_ctx;
    QWidget* m_mainWindow;
    UrlOpener m_openUrl;
    QLabel* m_caption;
    QLabel* m_link;
    QLabel* m_phone;
    QLabel* m_address;
};

} // namespace helvant
