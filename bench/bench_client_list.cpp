// The client list at 5 000, 50 000 and 500 000 clients: what the grid asks of its cursor when the
// list opens, is sorted by a column, is scrolled to its end, when a client is located by number
// and at each keystroke of the quick search. Each step reads what the grid reads before it paints:
// the records counted so far (a first part of a long list, which the grid counts on while idle;
// BM_CountOn measures that) and one screen of rows (25 rows of the grid's ten columns).
//
// The databases are those of ClientLists.h.
#include "BenchMain.h"
#include "ClientLists.h"
#include "app/SchemaParts.h"

#include "clients/ClientRegistry.h"
#include "core/Database.h"
#include "core/SharedTables.h"
#include "core/Table.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

using namespace helvant;

namespace {

constexpr int kScreenRows = 25;

const QStringList& gridFields() {
    static const QStringList fields{ClientTable::number,     ClientTable::surname, ClientTable::firstName,
                                    ClientTable::patronymic, ClientTable::phone,   ClientTable::birthDate,
                                    ClientTable::pass,       ClientTable::card,    ClientTable::discount,
                                    ClientTable::added};
    return fields;
}

Database& database(int clients) {
    return bench::clientList(clients);
}

// One screen of the grid from the 1-based row `top`, every column, as painting reads it.
void readScreen(const Table& clients, int top) {
    const int count = clients.countedSoFar();
    for (int n = std::max(1, top); n < top + kScreenRows && n <= count; ++n)
        for (const QString& field : gridFields())
            benchmark::DoNotOptimize(clients.fieldAt(n, field));
}

void reportSize(benchmark::State& state, const Table& clients) {
    state.counters["rows"] = clients.recordCount();
}

// A new cursor on the list in the order of numbers, its count and first screen.
void BM_Open(benchmark::State& state) {
    Database& db = database(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Table clients(db, ClientTable::name);
        clients.setSort(ClientTable::number);
        clients.first();
        readScreen(clients, 1);
    }
}

// A click on a column's title: the list sorted by it, staying on the current client.
void sortBy(benchmark::State& state, const QString& field) {
    Database& db = database(static_cast<int>(state.range(0)));
    Table clients(db, ClientTable::name);
    clients.setSort(ClientTable::number);
    clients.moveTo(clients.recordCount() / 3);
    const QString current = clients.field(ClientTable::number);
    for (auto _ : state) {
        clients.setSort(field);
        clients.locate(ClientTable::number, current);
        readScreen(clients, clients.recordNumber());
        state.PauseTiming();
        clients.setSort(ClientTable::number);
        clients.locate(ClientTable::number, current);
        state.ResumeTiming();
    }
    reportSize(state, clients);
}

void BM_SortBySurname(benchmark::State& state) {
    sortBy(state, ClientTable::surname);
}
void BM_SortByPhone(benchmark::State& state) {
    sortBy(state, ClientTable::phone);
}

// The list read again (as after any change), counted whole and scrolled to its last screen.
void BM_ScrollToEnd(benchmark::State& state) {
    Database& db = database(static_cast<int>(state.range(0)));
    Table clients(db, ClientTable::name);
    clients.setSort(ClientTable::surname);
    clients.first();
    for (auto _ : state) {
        clients.refresh();
        const int count = clients.recordCount();
        readScreen(clients, count - kScreenRows + 1);
    }
    reportSize(state, clients);
}

// The list sorted by surname, a client located by number (as the scanner and the sale do) and
// the screen around it.
void BM_LocateByNumber(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Database& db = database(size);
    Table clients(db, ClientTable::name);
    clients.setSort(ClientTable::surname);
    clients.first();
    int i = 0;
    for (auto _ : state) {
        const int number = 2 + (i++ * 7919) % size;
        if (!clients.locate(ClientTable::number, QString::number(number)))
            state.SkipWithError("a generated client was not found");
        readScreen(clients, clients.recordNumber());
    }
    reportSize(state, clients);
}

// One keystroke of the quick search on the list in the order of numbers: the filter, the count
// and the first screen.
const QStringList& keystrokes() {
    static const QStringList texts{QStringLiteral("И"),
                                   QStringLiteral("Ив"),
                                   QStringLiteral("Иванова"),
                                   QStringLiteral("Щ"),
                                   QStringLiteral("10"),
                                   QStringLiteral("10007"),
                                   QString()};
    return texts;
}

void BM_QuickSearch(benchmark::State& state) {
    Database& db = database(static_cast<int>(state.range(0)));
    const QString text = keystrokes()[static_cast<int>(state.range(1))];
    state.SetLabel(text.isEmpty() ? std::string("(cleared)") : text.toStdString());
    Table clients(db, ClientTable::name);
    clients.setSort(ClientTable::number);
    clients.first();
    for (auto _ : state) {
        ClientRegistry::quickSearch(clients, text);
        clients.refresh();
        readScreen(clients, std::max(1, clients.recordNumber()));
    }
    reportSize(state, clients);
}

// What the grid does while idle after a keystroke: counts the rest of the list a slice at a time
// (each slice is one pass of the program's event loop; `slice` gives the longest).
void BM_CountOn(benchmark::State& state) {
    Database& db = database(static_cast<int>(state.range(0)));
    const QString text = keystrokes()[static_cast<int>(state.range(1))];
    state.SetLabel(text.isEmpty() ? std::string("(cleared)") : text.toStdString());
    Table clients(db, ClientTable::name);
    clients.setSort(ClientTable::number);
    double longest = 0;
    for (auto _ : state) {
        ClientRegistry::quickSearch(clients, text);
        clients.refresh();
        clients.countedSoFar();
        while (!clients.countFinished()) {
            QElapsedTimer slice;
            slice.start();
            clients.countFurther(Table::idleCountSlice);
            longest = std::max(longest, slice.nsecsElapsed() / 1e6);
        }
    }
    state.counters["slice_ms"] = longest;
    reportSize(state, clients);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (const int n : {5000, 50000, 500000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
}

void sizesAndKeystrokes(benchmark::internal::Benchmark* b) {
    for (const int n : {5000, 50000, 500000})
        for (int k = 0; k < keystrokes().size(); ++k)
            b->Args({n, k});
    b->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
}

BENCHMARK(BM_Open)->Apply(sizes);
BENCHMARK(BM_SortBySurname)->Apply(sizes);
BENCHMARK(BM_SortByPhone)->Apply(sizes);
BENCHMARK(BM_ScrollToEnd)->Apply(sizes);
BENCHMARK(BM_LocateByNumber)->Apply(sizes);
BENCHMARK(BM_QuickSearch)->Apply(sizesAndKeystrokes);
BENCHMARK(BM_CountOn)->Apply(sizesAndKeystrokes);

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks(argc, argv);
}
