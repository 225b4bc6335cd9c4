/*
 * Shows the About dialog as a fixed-size column of labels that is built once. Each time the dialog
 * is shown, the caption, dealer link, phone and address are filled again from the main window's
 * title and the context, so changes made meanwhile appear the next time it opens. The dealer page
 * opens through the opener passed in, which falls back to QDesktopServices. It opens when the link
 * is activated or when the link label is double-clicked.
 */
#include "core/ui/AboutScreen.h"

#include "core/AppContext.h"
#include "core/InstallSettings.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace helvant {

AboutScreen::AboutScreen(AppContext& ctx, QWidget* mainWindow, UrlOpener openUrl, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint),
      m_ctx(ctx), m_mainWindow(mainWindow), m_openUrl(std::move(openUrl)) {
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QStringLiteral("О программе"));
    // With no opener given, a default is put in, so m_openUrl can always be called.
    if (!m_openUrl)
        m_openUrl = [](const QUrl& url) {
            QDesktopServices::openUrl(url);
        };

    auto* layout = new QVBoxLayout(this);
    auto* logo = new QLabel(QStringLiteral("☀"));
    logo->setObjectName(QStringLiteral("Image1"));
    QFont big = logo->font();
    big.setPointSize(36);
    logo->setFont(big);
    logo->setAlignment(Qt::AlignCenter);
    m_caption = new QLabel;
    m_caption->setObjectName(QStringLiteral("Label1"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_link = new QLabel;
    m_link->setObjectName(QStringLiteral("Label2"));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setAlignment(Qt::AlignCenter);
    // Link activation by mouse or keyboard reaches linkActivated; the event filter below adds a
    // double click anywhere on the label.
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_link->installEventFilter(this);
    connect(m_link, &QLabel::linkActivated, this, [this](const QString&) { openDealerPage(); });
    auto* heading = new QLabel(QStringLiteral("Контактные данные Вашего дилера"));
    heading->setObjectName(QStringLiteral("Label3"));
    m_phone = new QLabel;
    m_phone->setObjectName(QStringLiteral("Label4"));
    m_address = new QLabel;
    m_address->setObjectName(QStringLiteral("Label5"));
    m_address->setWordWrap(true);
    for (QWidget* w :
         {static_cast<QWidget*>(logo), static_cast<QWidget*>(m_caption), static_cast<QWidget*>(m_link),
          static_cast<QWidget*>(heading), static_cast<QWidget*>(m_phone), static_cast<QWidget*>(m_address)})
        layout->addWidget(w);
    // With a fixed size constraint the dialog takes the layout's size hint, so it grows or shrinks
    // with the texts set in showEvent.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutScreen::openDealerPage() {
    // The address is read from the settings on every call rather than kept, and when it is empty
    // nothing is opened.
    const QString url = m_ctx.settings.dealerUrl();
    if (!url.isEmpty())
        m_openUrl(QUrl::fromUserInput(url));
}

void AboutScreen::showEvent(QShowEvent* event) {
    m_caption->setText(m_mainWindow != nullptr ? m_mainWindow->windowTitle() : QString());
    const QString url = m_ctx.settings.dealerUrl();
    // The href is a fixed token that the handler never reads: openDealerPage takes the address
    // from the settings, so the shown text only needs HTML escaping.
    m_link->setText(url.isEmpty() ? QString()
                                  : QStringLiteral("<a href=\"dealer\">%1</a>").arg(url.toHtmlEscaped()));
    m_phone->setText(m_ctx.dealerPhone);
    m_address->setText(m_ctx.dealerAddress);
    QDialog::showEvent(event);
}

bool AboutScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_link && event->type() == QEvent::MouseButtonDblClick) {
        openDealerPage();
        // Returning true consumes the double click, so the label does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace helvant
