/*
 * Builds the scanner tab of the settings screen: editable lists of port and speed, a connect
 * button, a box for scanned codes and a read-only box for the link's log. Pressing the button
 * stores the typed port and speed in the settings record through ScannerChoice and only then asks
 * the ScannerLink to open them. The link answers through its signals: log lines are appended to
 * the log box, and openChanged sets the button's caption. Codes reach the tab from outside through
 * putScannedCode, and fillFromSettings puts the stored choice back into both lists.
 */
#include "scanner/ui/ScannerTab.h"

#include "core/AppContext.h"
#include "core/ui/FormWidgets.h"
#include "core/ui/Guard.h"
#include "scanner/ScannerChoice.h"
#include "scanner/ScannerLink.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace helvant {

using namespace FormWidgets;

ScannerTab::ScannerTab(AppContext& ctx, Prompt& prompt, ScannerLink& scanner, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_scanner(scanner) {
    setObjectName(QStringLiteral("TabScanner"));
    auto* box = new QGroupBox(QStringLiteral("Настройки сканера"));
    auto* boxLayout = new QGridLayout(box);
    m_port = named(new QComboBox, QStringLiteral("ComboBoxScannerPort"));
    // Editable, so a port outside the list can be typed; connectScanner reads currentText, never
    // the index.
    m_port->setEditable(true);
    // Offers COM1 to COM30.
    for (int n = 1; n <= 30; ++n)
        m_port->addItem(QStringLiteral("COM%1").arg(n));
    m_port->setCurrentText(QStringLiteral("COM2"));
    m_speed = named(new QComboBox, QStringLiteral("ComboBoxScannerSpeed"));
    m_speed->setEditable(true);
    m_speed->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
                       QStringLiteral("57600"), QStringLiteral("115200")});
    m_speed->setCurrentText(QStringLiteral("38400"));
    m_connect = button(QStringLiteral("Подключиться"), QStringLiteral("ButtonScannerConnect"), box);
    boxLayout->addWidget(new QLabel(QStringLiteral("Выберите COM-порт, к которому подключен сканер:")), 0, 0);
    boxLayout->addWidget(m_port, 0, 1);
    boxLayout->addWidget(new QLabel(QStringLiteral("Скорость:")), 1, 0);
    boxLayout->addWidget(m_speed, 1, 1);
    boxLayout->addWidget(m_connect, 2, 0, 1, 2);

    // Not read-only, unlike the log box below.
    m_scanned = named(new QPlainTextEdit, QStringLiteral("MemoScanned"));
    m_scanned->setAccessibleName(QStringLiteral("Считанные коды"));
    m_log = named(new QPlainTextEdit, QStringLiteral("MemoScannerLog"));
    m_log->setAccessibleName(QStringLiteral("Журнал сканера"));
    m_log->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("Результат сканирования:")));
    layout->addWidget(m_scanned, 1);
    layout->addWidget(new QLabel(QStringLiteral("Результат:")));
    layout->addWidget(m_log, 1);

    connect(m_connect, &QPushButton::clicked, this, guarded(prompt, [this] { connectScanner(); }));
    connect(&m_scanner, &ScannerLink::logLine, this,
            [this](const QString& line) { m_log->appendPlainText(line); });
    // The caption follows only what the link reports, not the click: a failed opening emits
    // nothing of its own, and one that replaced an open link first emits false from the closing.
    connect(&m_scanner, &ScannerLink::openChanged, this,
            [this](bool open) { m_connect->setText(ScannerLink::buttonCaption(open)); });
}

void ScannerTab::connectScanner() {
    const ScannerChoice choice{m_port->currentText(), m_speed->currentText()};
    // Stored before the opening is tried, so the typed choice is kept even when opening fails.
    choice.store(m_ctx.params);
    m_scanner.openScanner(choice.port, choice.speed);
}

void ScannerTab::putScannedCode(const QString& code) {
    m_scanned->appendPlainText(code);
}

void ScannerTab::fillFromSettings() {
    const ScannerChoice choice = ScannerChoice::stored(m_ctx.params);
    // Both lists are editable, so a stored value that is not among the items still shows as the
    // text.
    m_port->setCurrentText(choice.port);
    m_speed->setCurrentText(choice.speed);
}

} // namespace helvant
