// The goods return screen's sales list on a busy salon's database (400 000 sales over ten years,
// about 110 a day, a million sale lines, 50 000 clients). One step of the date buttons with
// "Выбрать дату" ticked: the day's sales are listed, the first sale's lines are listed with the
// first free line chosen, and the return panel is filled. Measured on the logic alone and on the
// screen itself, where the grids' models are read again and the shown rows are read as painting
// reads them. Target: under 20 ms for one day.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "app/SchemaParts.h"

#include "core/AppContext.h"
#include "core/InstallSettings.h"
#include "core/Table.h"
#include "core/ui/CurrencyLabels.h"
#include "shop/GoodsReturn.h"
#include "shop/ui/ReturnScreen.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTableView>
#include <QToolButton>

#include <memory>

using namespace helvant;

namespace {

// Remembers an error instead of showing it, so a failing step fails the benchmark.
class RecordingPrompt final : public Prompt {
public:
    bool askYesNo(const QString&) override { return false; }
    void showError(const QString& text) override { shown = text; }
    void showInfo(const QString&) override {}
    QString shown;
};

struct Salon {
    Salon() {
        const QString dir = bench::beside(QStringLiteral("bench-returns"));
        QDir().mkpath(dir);
        settings = std::make_unique<InstallSettings>(dir);
        ctx = std::make_unique<AppContext>(bench::largeDatabase(), bench::clock(), *settings);
        screen = std::make_unique<ReturnScreen>(*ctx, prompt, currency);
        screen->resize(1010, 690);
        screen->show();
        QCoreApplication::processEvents();
    }

    // Reads every cell of the rows a grid shows, as painting does.
    static void readShownRows(QTableView& grid) {
        QAbstractItemModel* model = grid.model();
        const int first = std::max(0, grid.rowAt(0));
        int last = grid.rowAt(grid.viewport()->height() - 1);
        if (last < 0)
            last = model->rowCount() - 1;
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                benchmark::DoNotOptimize(model->index(r, c).data());
    }

    RecordingPrompt prompt;
    CurrencyLabels currency;
    std::unique_ptr<InstallSettings> settings;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<ReturnScreen> screen;
};

// Goes before the application object does.
std::unique_ptr<Salon> g_salon;

Salon& salon() {
    if (!g_salon)
        g_salon = std::make_unique<Salon>();
    return *g_salon;
}

// The logic alone: one day's sales, the first sale's lines and the panel.
void BM_DaySalesLogic(benchmark::State& state) {
    Salon& s = salon();
    GoodsReturn ret(*s.ctx);
    ret.setByDate(true);
    int sales = 0;
    bool back = false;
    for (auto _ : state) {
        back = !back;
        if (back)
            ret.priorDay();
        else
            ret.nextDay();
        sales = ret.sales().recordCount();
        benchmark::DoNotOptimize(ret.panel());
    }
    state.counters["sales"] = sales;
}
BENCHMARK(BM_DaySalesLogic)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The screen: a click on a date button, with the grids read again and their shown rows read.
void BM_DaySalesScreen(benchmark::State& state) {
    Salon& s = salon();
    ReturnScreen& screen = *s.screen;
    auto* byDate = screen.findChild<QCheckBox*>(QStringLiteral("ChooseDate"));
    if (!byDate->isChecked())
        byDate->click();
    auto* prior = screen.findChild<QToolButton*>(QStringLiteral("PriorDay"));
    auto* next = screen.findChild<QToolButton*>(QStringLiteral("NextDay"));
    bool back = false;
    for (auto _ : state) {
        back = !back;
        (back ? prior : next)->click();
        Salon::readShownRows(*screen.salesGrid());
        Salon::readShownRows(*screen.linesGrid());
    }
    state.counters["sales"] = screen.salesGrid()->model()->rowCount();
    if (!s.prompt.shown.isEmpty())
        state.SkipWithError(qPrintable(s.prompt.shown));
}
BENCHMARK(BM_DaySalesScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// For comparison: opening the screen on the list it starts with, every sale of ten years.
void BM_OpenOnAllSales(benchmark::State& state) {
    Salon& s = salon();
    GoodsReturn& ret = s.screen->logic();
    ret.setByDate(false);
    ret.setAllClients(true);
    ret.listSales();
    for (auto _ : state) {
        s.ctx->db.touchAll(); // as after a sale posted meanwhile: the list is read again
        s.screen->prepare();
    }
    state.counters["sales"] = s.screen->salesGrid()->model()->rowCount();
}
BENCHMARK(BM_OpenOnAllSales)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

// For comparison: every sale of one client over the ten years ("Выбрать дату" and "Все клиенты"
// both off), the list a receptionist sees after clicking a client.
void BM_OneClientsSalesLogic(benchmark::State& state) {
    Salon& s = salon();
    GoodsReturn ret(*s.ctx);
    ret.setAllClients(false);
    Table& clients = s.ctx->clients;
    clients.clearFilter();
    int sales = 0;
    int n = 0;
    for (auto _ : state) {
        clients.locate(QStringLiteral("№"), QString::number(1000 + (n++ % 100)));
        ret.listSales();
        sales = ret.sales().recordCount();
    }
    state.counters["sales"] = sales;
}
BENCHMARK(BM_OneClientsSalesLogic)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { g_salon.reset(); });
}
