#pragma once

#include "reports/ReportBuilder.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace helvant {

class AppContext;
class Prompt;
class ReportTask;

// The Reports screen: the kind, the period, the file, and the build with its progress. The
// build runs on a worker thread, so the program (and the bed poll) goes on meanwhile.
class ReportsScreen : public QDialog {
    Q_OBJECT
public:
    ReportsScreen(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);
    ~ReportsScreen() override;

    // What "Обзор" asks for a file name with; returns the chosen path or an empty text. The
    // save dialog unless replaced (tests answer it themselves).
    void setPathAsker(std::function<QString(const QString& suggestedPath)> ask) {
        m_askPath = std::move(ask);
    }
    // How a saved report is shown: the desktop's program for the file unless replaced. Only
    // called when the installation settings ask for it.
    void setOpener(std::function<void(const QString& path)> open) { m_open = std::move(open); }

    // The request the screen would build now.
    ReportRequest request() const;
    bool building() const;
    // "Обзор".
    void browse();
    // "Создать отчёт".
    void createReport();
    // The title of the selected kind, kept between openings.
    const QString& currentReportTitle() const { return m_currentTitle; }
    // The name the save dialog is offered.
    const QString& dialogFileName() const { return m_dialogName; }

signals:
    // The report is saved (after it has been shown).
    void reportSaved(const QString& path);
    // The build ended with an error (after its text was shown) or was cancelled.
    void reportFailed();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void chooseKind(int index);
    void chooseDateMode(int mode);
    void refreshNames();
    void setProgress(int percent);
    void buildEnded();
    void updateCreateButton();

    AppContext& m_ctx;
    Prompt& m_prompt;
    ReportTask* m_task = nullptr;
    std::function<QString(const QString&)> m_askPath;
    std::function<void(const QString&)> m_open;
    QString m_currentTitle;
    QString m_dialogName;

    QButtonGroup* m_kinds = nullptr;
    QGroupBox* m_dateModeGroup = nullptr;
    QButtonGroup* m_dateModes = nullptr;
    QGroupBox* m_pickerGroup = nullptr;
    QDateEdit* m_first = nullptr;
    QDateEdit* m_last = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressLabel = nullptr;
    QPushButton* m_create = nullptr;
};

} // namespace helvant
