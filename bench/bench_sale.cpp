// The Sale screen on a busy salon's database (400 000 sales over ten years, 50 000 clients,
// a million sale lines): opening it for a client, which counts today's sales for the sale
// number, empties the basket and lists the first goods group; and each recalculation the
// receptionist causes: a minutes keystroke, a change of bed, one more piece of goods.
// The whole program is started on the database so the screen, its grids and models are the real ones.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "LargeDatabase.h"
#include "app/SchemaParts.h"

#include "app/Program.h"
#include "clients/ClientRegistry.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/Table.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Prompt.h"
#include "sales/SaleGoods.h"
#include "sales/ui/SaleScreen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <memory>

using namespace helvant;

namespace {

const ManualClock& benchClock() {
    static ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 30)));
    return clock;
}

// A shop of two groups of 40 goods each, and a client with a discount and a pass on three beds.
void addShopAndClient(Database& db) {
    Transaction tx(db);
    for (const char* group : {"Кремы", "Напитки"}) {
        db.exec(QStringLiteral("INSERT INTO \"Список групп товаров\" (\"Название_группы\") VALUES (?)"),
                {QString::fromUtf8(group)});
        for (int i = 1; i <= 40; ++i)
            db.exec(QStringLiteral("INSERT INTO \"Список товаров\" (\"Название_группы\", \"Наименование\", "
                                   "\"Цена\", \"В_наличии\", \"Со_скидкой\", \"ШтучныйТовар\") "
                                   "VALUES (?, ?, ?, '50', 'Да', 'Да')"),
                    {QString::fromUtf8(group), QStringLiteral("%1 %2").arg(QString::fromUtf8(group)).arg(i),
                     QStringLiteral("%1,99").arg(100 + i)});
    }
    db.exec(
        QStringLiteral("INSERT INTO \"Абонементы\" (\"№Абонемента\", \"Клиент\", \"Остаток\", \"Солярий\", "
                       "\"ДействуетДо\") VALUES ('900001', '2. Клиент', '25', '1,2,3', '31.12.2026')"));
    db.exec(
        QStringLiteral("UPDATE \"Клиенты\" SET \"№_абон\" = '900001', \"Скидка\" = '7,5' WHERE \"№\" = 2"));
    tx.commit();
    db.touchAll();
}

struct Salon {
    Salon() {
        const QString dir =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-sale"));
        QDir().mkpath(dir);
        settings = std::make_unique<InstallSettings>(dir);
        if (!QFileInfo::exists(settings->databasePath())) {
            Database db(settings->databasePath(), benchClock());
            fillLargeDatabase(db, LargeDatabaseSize{});
            addShopAndClient(db);
        }
        program = Program::start(*settings, benchClock(), prompt);
        if (!program)
            qFatal("the program did not start on the benchmark database");
        MainWindow& w = program->mainWindow();
        for (const auto t : {MainWindow::Timer::BedPoll, MainWindow::Timer::NextBooking,
                             MainWindow::Timer::BoardSearch, MainWindow::Timer::Initialisation})
            w.timer(t)->stop();
        program->context().bedCount = 9;
        Table& clients = program->context().clients;
        if (!clients.locate(QStringLiteral("№"), QStringLiteral("2")))
            qFatal("no client 2 in the benchmark database");
    }
    SaleScreen& screen() { return program->saleScreen(); }

    bench::SilentPrompt prompt;
    std::unique_ptr<InstallSettings> settings;
    std::unique_ptr<Program> program;
};

Salon& salon() {
    static Salon s;
    return s;
}

// Opening for a client: pass check, discounts, beds, sale number, fresh basket, first group.
void BM_OpenSale(benchmark::State& state) {
    Salon& s = salon();
    int number = 0;
    for (auto _ : state) {
        if (!s.screen().prepareSale())
            state.SkipWithError("the sale did not open");
        number = s.screen().state().saleNumber();
    }
    state.counters["saleNumber"] = number;
}

// The same, then the screen painted as it appears.
void BM_OpenSalePainted(benchmark::State& state) {
    Salon& s = salon();
    s.screen().setModal(false);
    s.screen().show();
    for (auto _ : state) {
        s.screen().prepareSale();
        benchmark::DoNotOptimize(s.screen().grab());
    }
    s.screen().hide();
}

// Opened once; each recalculation below goes through the screen's own handlers.
void openOnce() {
    static bool opened = false;
    if (!opened)
        salon().screen().prepareSale();
    opened = true;
}

void BM_MinutesKeystroke(benchmark::State& state) {
    openOnce();
    auto* minutes = salon().screen().findChild<QSpinBox*>(QStringLiteral("MinutesEdit"));
    int m = 0;
    for (auto _ : state) {
        m = m % 59 + 1; // crosses the pass's 25 minutes
        minutes->setValue(m);
    }
}

void BM_BedChange(benchmark::State& state) {
    openOnce();
    auto* one = salon().screen().findChild<QRadioButton*>(QStringLiteral("BedButton1"));
    auto* two = salon().screen().findChild<QRadioButton*>(QStringLiteral("BedButton2"));
    bool flip = false;
    for (auto _ : state) {
        (flip ? one : two)->click();
        flip = !flip;
    }
}

void BM_AddGoods(benchmark::State& state) {
    openOnce();
    SaleScreen& screen = salon().screen();
    screen.goods().setFilter(SaleGoods::groupFilter(QStringLiteral("Кремы")));
    screen.goods().first();
    for (auto _ : state)
        screen.addGoods(); // one more piece on the same line
}

BENCHMARK(BM_OpenSale)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_OpenSalePainted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_MinutesKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_BedChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_AddGoods)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { salon().program.reset(); });
}
