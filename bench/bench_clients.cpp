// The quick search of the client tab on a busy salon's list: 50 000 clients, every seventh
// holding a pass (half of them run out). One keystroke sets the list filter, reloads the grid's
// model and reads the rows the grid shows, with the expired-pass marks of the pass column.
// The whole program is started on the database so the grid, its model and marks are the real ones.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "LargeDatabase.h"
#include "app/SchemaParts.h"

#include "app/Program.h"
#include "clients/ui/ClientTab.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/Table.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Prompt.h"
#include "core/ui/TableCursorModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTimer>

#include <memory>

using namespace helvant;

namespace {

// The passes the generated clients hold: "100000" + client index for every seventh client.
void addPasses(Database& db, int clients) {
    const Date today = bench::clock().today();
    Transaction tx(db);
    for (int i = 0; i < clients; i += 7) {
        const QString validUntil =
            (i / 7) % 2 == 0 ? today.addDays(-1 - i % 300).text() : today.addDays(30).text();
        db.exec(QStringLiteral("INSERT INTO \"Абонементы\" (\"№Абонемента\", \"Клиент\", \"ДействуетДо\") "
                               "VALUES (?, ?, ?)"),
                {QString::number(100000 + i), QStringLiteral("%1. Клиент").arg(i + 2), validUntil});
    }
    tx.commit();
}

struct Salon {
    Salon() {
        const QString dir =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-clients"));
        QDir().mkpath(dir);
        settings = std::make_unique<InstallSettings>(dir);
        if (!QFileInfo::exists(settings->databasePath())) {
            Database db(settings->databasePath(), bench::clock());
            LargeDatabaseSize size;
            size.sales = 0;
            size.saleLines = 0;
            size.journalDays = 1;
            fillLargeDatabase(db, size);
            addPasses(db, size.clients);
        }
        program = Program::start(*settings, bench::clock(), prompt);
        if (!program)
            qFatal("the program did not start on the benchmark database");
        MainWindow& w = program->mainWindow();
        for (const auto t : {MainWindow::Timer::BedPoll, MainWindow::Timer::NextBooking,
                             MainWindow::Timer::BoardSearch, MainWindow::Timer::Initialisation})
            w.timer(t)->stop();
        w.resize(982, 625);
        w.show();
        QCoreApplication::processEvents();
    }
    ClientTab& tab() { return program->clientTab(); }
    QTableView& grid() { return *program->mainWindow().clientGrid(); }
    TableCursorModel& model() { return *program->mainWindow().clientModel(); }

    // Reads every cell the grid shows, as painting does: text and background.
    int readVisibleRows() {
        QTableView& g = grid();
        const int first = std::max(0, g.rowAt(0));
        int last = g.rowAt(g.viewport()->height() - 1);
        if (last < 0)
            last = model().rowCount() - 1;
        int marked = 0;
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < model().columnCount(); ++c) {
                const QModelIndex index = model().index(r, c);
                benchmark::DoNotOptimize(model().data(index, Qt::DisplayRole));
                marked += model().data(index, Qt::BackgroundRole).isValid() ? 1 : 0;
            }
        return marked;
    }

    bench::SilentPrompt prompt;
    std::unique_ptr<InstallSettings> settings;
    std::unique_ptr<Program> program;
};

Salon& salon() {
    static Salon s;
    return s;
}

// What the administrator types, one text per keystroke; the empty text is the cleared field.
const QStringList& keystrokes() {
    static const QStringList texts{QStringLiteral("И"),
                                   QStringLiteral("Ив"),
                                   QStringLiteral("Иванова"),
                                   QStringLiteral("Иванова1"),
                                   QStringLiteral("ол"),
                                   QStringLiteral("1"),
                                   QStringLiteral("10"),
                                   QStringLiteral("10007"),
                                   QStringLiteral("4999"),
                                   QStringLiteral("Щ"),
                                   QString()};
    return texts;
}

void setSort(const QString& field) {
    Table& clients = salon().program->context().clients;
    if (clients.sortField() != field)
        clients.setSort(field);
}

// One keystroke: filter, model reload, the visible rows' text and marks.
void keystroke(benchmark::State& state, const QString& sortField) {
    Salon& s = salon();
    setSort(sortField);
    const QString text = keystrokes()[static_cast<int>(state.range(0))];
    state.SetLabel(text.isEmpty() ? std::string("(cleared)") : text.toStdString());
    int rows = 0;
    for (auto _ : state) {
        s.tab().search(text);
        rows = s.model().rowCount();
        benchmark::DoNotOptimize(s.readVisibleRows());
    }
    state.counters["rows"] = rows;
}

void BM_KeystrokeByNumber(benchmark::State& state) {
    keystroke(state, QStringLiteral("№"));
}
void BM_KeystrokeBySurname(benchmark::State& state) {
    keystroke(state, QStringLiteral("Фамилия"));
}

// The same keystroke, then the grid really painted (every role of every shown cell).
void BM_KeystrokePainted(benchmark::State& state) {
    Salon& s = salon();
    setSort(QStringLiteral("№"));
    const QString text = keystrokes()[static_cast<int>(state.range(0))];
    state.SetLabel(text.isEmpty() ? std::string("(cleared)") : text.toStdString());
    for (auto _ : state) {
        s.tab().search(text);
        benchmark::DoNotOptimize(s.grid().viewport()->grab());
    }
}

void keystrokeArgs(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < keystrokes().size(); ++i)
        b->Arg(i);
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
}

BENCHMARK(BM_KeystrokeByNumber)->Apply(keystrokeArgs);
BENCHMARK(BM_KeystrokeBySurname)->Apply(keystrokeArgs);
BENCHMARK(BM_KeystrokePainted)->Apply(keystrokeArgs);

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { salon().program.reset(); });
}
