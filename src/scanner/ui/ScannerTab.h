#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace helvant {

class AppContext;
class Prompt;
class ScannerLink;

// The settings tab "Сканер штрих-кода": the scanner's port and speed, the codes scanned while
// the settings are open, and the link's log.
class ScannerTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Сканер штрих-кода");

    ScannerTab(AppContext& ctx, Prompt& prompt, ScannerLink& scanner, QWidget* parent = nullptr);

    // The port and speed from the settings record.
    void fillFromSettings();
    // A code from the scanner while the settings take them.
    void putScannedCode(const QString& code);

private:
    void connectScanner();

    AppContext& m_ctx;
    ScannerLink& m_scanner;

    QComboBox* m_port = nullptr;
    QComboBox* m_speed = nullptr;
    QPushButton* m_connect = nullptr;
    QPlainTextEdit* m_scanned = nullptr;
    QPlainTextEdit* m_log = nullptr;
};

} // namespace helvant
