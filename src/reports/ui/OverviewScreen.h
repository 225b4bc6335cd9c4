#pragma once

#include "reports/OverviewFigures.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace helvant {

class AppContext;
class Prompt;
class ReportTask;

// "Обзор": the salon's numbers as charts for a chosen period, each money chart with the period
// before beside it. The numbers are computed on a worker thread on a read-only connection (the
// bed poll goes on); the charts are made from them here. Each chart saves as PNG from its
// context menu, the whole overview as PDF.
class OverviewScreen : public QWidget {
    Q_OBJECT
public:
    OverviewScreen(AppContext& ctx, Prompt& prompt, QWidget* parent = nullptr);
    ~OverviewScreen() override;

    static constexpr int kMinimumWidth = 800;
    static constexpr int kMinimumHeight = 560;

    // What the save buttons ask for a file name with; an empty answer cancels. A save dialog
    // unless replaced (tests answer it themselves).
    void setPathAsker(std::function<QString(const QString& suggestedPath, const QString& filter)> ask) {
        m_askPath = std::move(ask);
    }

    // Computes the overview of the chosen period anew; false while a computation runs.
    bool refresh();
    bool computing() const;
    // The figures shown; none before the first computation ends.
    const OverviewFigures* figures() const { return m_figures.get(); }
    // "Сохранить PDF": asks for a file and writes the whole overview there.
    void savePdf();
    // Saves the chart view as PNG, after asking where.
    void saveChartPng(QWidget* view);

signals:
    // The charts of a finished computation are on the screen.
    void overviewShown();
    void overviewFailed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choosePeriod(int index);
    void showFigures();
    void addChartMenu(QWidget* view);
    std::optional<OverviewPeriod> chosenPeriod();

    AppContext& m_ctx;
    Prompt& m_prompt;
    ReportTask* m_task = nullptr;
    std::function<QString(const QString&, const QString&)> m_askPath;
    std::unique_ptr<OverviewFigures> m_figures;
    std::shared_ptr<std::optional<OverviewFigures>> m_pending;
    bool m_again = false; // the period changed while computing: compute again at the end

    QComboBox* m_period = nullptr;
    QDateEdit* m_first = nullptr;
    QDateEdit* m_last = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_pdf = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_progressDelay = nullptr;
    QWidget* m_sections = nullptr;
    QVBoxLayout* m_sectionsLayout = nullptr;
};

} // namespace helvant
