// Data layer on a busy salon's database: 50 000 clients, 400 000 sales, 1 000 000 sale lines,
// ten years of journal. The database is generated once next to the benchmark and reused (on the
// PostgreSQL server named by HELVANT_BENCH_PG, once per server).
#include "BenchSupport.h"
#include "LargeDatabase.h"
#include "app/SchemaParts.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Filter.h"
#include "core/Table.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

using namespace helvant;

namespace {

Filter clientSearch(const QString& text) {
    return Filter::anyOf({Filter::startsWith(QStringLiteral("Фамилия"), text),
                          Filter::startsWith(QStringLiteral("Имя"), text),
                          Filter::startsWith(QStringLiteral("Отчество"), text)});
}

// One keystroke of the quick search: filter, count, and read the rows a grid shows.
void BM_QuickSearchCyrillicPrefix(benchmark::State& state) {
    Table clients(bench::largeDatabase(), QStringLiteral("Клиенты"));
    clients.setSort(QStringLiteral("№"));
    const QStringList texts{QStringLiteral("ив"), QStringLiteral("Иванова1"), QStringLiteral("пет"),
                            QStringLiteral("ОЛЬ")};
    int i = 0;
    for (auto _ : state) {
        clients.setFilter(clientSearch(texts[i++ % texts.size()]));
        const int n = clients.recordCount();
        for (int r = 1; r <= std::min(n, 30); ++r)
            benchmark::DoNotOptimize(clients.fieldAt(r, QStringLiteral("Фамилия")));
    }
}
BENCHMARK(BM_QuickSearchCyrillicPrefix)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_LocateByKey(benchmark::State& state) {
    Table clients(bench::largeDatabase(), QStringLiteral("Клиенты"));
    clients.setSort(QStringLiteral("№"));
    clients.first();
    int k = 1;
    for (auto _ : state) {
        k = (k * 7919) % 50000 + 1;
        benchmark::DoNotOptimize(clients.locate(QStringLiteral("№"), QString::number(k)));
    }
}
BENCHMARK(BM_LocateByKey)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_FilterSalesToOneDay(benchmark::State& state) {
    Table sales(bench::largeDatabase(), QStringLiteral("Продажи"));
    const Date today = bench::clock().today();
    int d = 0;
    for (auto _ : state) {
        sales.setFilter(Filter::equal(QStringLiteral("Дата"), today.addDays(-(d++ % 3000)).text()));
        for (sales.first(); !sales.eof(); sales.next())
            benchmark::DoNotOptimize(sales.field(QStringLiteral("Итог")));
    }
}
BENCHMARK(BM_FilterSalesToOneDay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The main window's nine tables with their sort and filter, each read to its first record.
void openMainTables(Database& db) {
    Table clients(db, QStringLiteral("Клиенты"));
    clients.setSort(QStringLiteral("№"));
    Table journal(db, QStringLiteral("Журнал"));
    journal.setSort(QStringLiteral("Время"));
    journal.setFilter(Filter::equal(QStringLiteral("Дата"), bench::clock().today().addDays(-1).text()));
    Table reset(db, QStringLiteral("ИнформацияДляСброса"));
    Table params(db, QStringLiteral("params"));
    Table movements(db, QStringLiteral("ДвижениеТоваров"));
    Table passes(db, QStringLiteral("Абонементы"));
    Table history(db, QStringLiteral("История действий"));
    Table worklog(db, QStringLiteral("РаботаАдминистраторов"));
    Table contacts(db, QStringLiteral("Контактные данные"));
    for (Table* t :
         {&clients, &journal, &reset, &params, &movements, &passes, &history, &worklog, &contacts}) {
        t->first();
        benchmark::DoNotOptimize(t->recordCount());
    }
}

// Start-up's share: connect to the database (open the file, or log in to the server and check
// its content) and open the main tables.
void BM_OpenDatabaseAndMainTables(benchmark::State& state) {
    bench::largeDatabase();
    for (auto _ : state) {
        Database db(bench::largeDatabaseLocation(), bench::clock());
        openMainTables(db);
    }
}
BENCHMARK(BM_OpenDatabaseAndMainTables)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The main tables alone, opened again on the program's connection.
void BM_OpenMainTables(benchmark::State& state) {
    Database& db = bench::largeDatabase();
    for (auto _ : state)
        openMainTables(db);
}
BENCHMARK(BM_OpenMainTables)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// Only connecting: the file opened, or the server's session started, and the content checked.
void BM_OpenDatabase(benchmark::State& state) {
    bench::largeDatabase();
    for (auto _ : state) {
        Database db(bench::largeDatabaseLocation(), bench::clock());
        benchmark::DoNotOptimize(db.created());
    }
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
