// The journal tab on a salon's ten years of journal (3 650 dates, 153 300 slots, one booking in
// five cells): showing a day, the next or previous day, the next-booking refresh of the sixteen
// bed panels, and the check that adds the coming 22 dates. The whole program is started on the
// database, so the grid, its model, the panels and the progress window are the real ones.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "LargeDatabase.h"
#include "app/SchemaParts.h"

#include "app/Program.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Prompt.h"
#include "core/ui/TableCursorModel.h"
#include "journal/ui/JournalTab.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <memory>

using namespace helvant;

namespace {

struct Salon {
    Salon() {
        const QString dir =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-journal"));
        QDir().mkpath(dir);
        settings = std::make_unique<InstallSettings>(dir);
        if (!QFileInfo::exists(settings->databasePath())) {
            Database db(settings->databasePath(), bench::clock());
            LargeDatabaseSize size; // ten years of journal, up to yesterday
            size.sales = 0;
            size.saleLines = 0;
            fillLargeDatabase(db, size);
        }
        program = Program::start(*settings, bench::clock(), prompt);
        if (!program)
            qFatal("the program did not start on the benchmark database");
        MainWindow& w = program->mainWindow();
        for (const auto t : {MainWindow::Timer::BedPoll, MainWindow::Timer::NextBooking,
                             MainWindow::Timer::BoardSearch, MainWindow::Timer::Initialisation})
            w.timer(t)->stop();
        program->context().bedCount = kMaxBeds;
        w.resize(982, 625);
        w.show();
        w.pages()->setCurrentIndex(1);
        w.bedCountLayout();
        w.layoutRefresh();
        QCoreApplication::processEvents();
        dropComingDays();
        generate(); // today and the coming three weeks, as a morning start makes them
        w.timer(MainWindow::Timer::NextBooking)->stop();
    }
    MainWindow& window() { return program->mainWindow(); }
    JournalTab& tab() { return program->journalTab(); }

    // The journal as the generator found it: nothing from today on.
    void dropComingDays() {
        Table journal(program->context().db, JournalTable::name);
        const Date today = bench::clock().today();
        for (int d = 0; d <= 21; ++d) {
            journal.setFilter(Filter::equal(JournalTable::date, today.addDays(d).text()));
            journal.removeAll();
        }
        window().journalModel()->reload();
    }
    // The check of a start: reads the last date, then adds the dates with the progress window.
    void generate() {
        tab().check();
        while (tab().generating())
            tab().generationTick();
    }

    // Reads every cell the grid shows, as painting does.
    void readVisibleRows() {
        QTableView& g = *window().journalGrid();
        TableCursorModel& m = *window().journalModel();
        const int first = std::max(0, g.rowAt(0));
        int last = g.rowAt(g.viewport()->height() - 1);
        if (last < 0)
            last = m.rowCount() - 1;
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                benchmark::DoNotOptimize(m.data(m.index(r, c), Qt::DisplayRole));
    }

    bench::SilentPrompt prompt;
    std::unique_ptr<InstallSettings> settings;
    std::unique_ptr<Program> program;
};

Salon& salon() {
    static Salon s;
    return s;
}

// A date picked in the picker: the grid filtered to it and its visible rows read.
void BM_ShowDay(benchmark::State& state) {
    Salon& s = salon();
    const QDate today = bench::clock().now().date();
    int k = 0;
    for (auto _ : state) {
        s.window().journalDate()->setDate(today.addDays(-1 - (k++ * 97) % 3600));
        s.readVisibleRows();
    }
    state.counters["rows"] = s.window().journalModel()->rowCount();
}

// "След. день" or "Пред. день" pressed: the neighbouring day shown.
void BM_NeighbourDay(benchmark::State& state) {
    Salon& s = salon();
    s.window().journalDate()->setDate(bench::clock().now().date().addDays(-1800));
    auto* button = s.window().journalBar()->findChild<QPushButton*>(
        state.range(0) == 0 ? QStringLiteral("Button2") : QStringLiteral("Button1"));
    state.SetLabel(state.range(0) == 0 ? "next day" : "previous day");
    for (auto _ : state) {
        button->click();
        s.readVisibleRows();
    }
}

// One tick of Timer2: today's next booking of all sixteen beds put on their panels.
void BM_NextBookingRefresh(benchmark::State& state) {
    Salon& s = salon();
    for (auto _ : state)
        s.tab().refreshTick();
}

// The check of a start when the journal ends yesterday: 22 dates added, with the window.
void BM_Generate22Dates(benchmark::State& state) {
    Salon& s = salon();
    for (auto _ : state) {
        state.PauseTiming();
        s.dropComingDays();
        state.ResumeTiming();
        s.generate();
    }
    s.window().timer(MainWindow::Timer::NextBooking)->stop();
}

BENCHMARK(BM_ShowDay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_NeighbourDay)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_NextBookingRefresh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_Generate22Dates)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { salon().program.reset(); });
}
