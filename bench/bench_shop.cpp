// The Warehouse screen's list filters on a shop of 20 000 articles in 40 groups: the stock
// choice (a numeric comparison of every article's stock text), a group, and the quick search as
// the receptionist types, each with the list painted as it then shows.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "app/SchemaParts.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/ui/TableCursorModel.h"
#include "shop/ui/WarehouseScreen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

using namespace helvant;

namespace {

constexpr int kGoods = 20000;
constexpr int kGroups = 40;

void addShop(Database& db) {
    Transaction tx(db);
    const QStringList words{QStringLiteral("Крем"),    QStringLiteral("Масло"), QStringLiteral("Лосьон"),
                            QStringLiteral("Стикини"), QStringLiteral("Вода"),  QStringLiteral("Shampoo")};
    for (int g = 1; g <= kGroups; ++g)
        db.exec(QStringLiteral("INSERT INTO \"Список групп товаров\" (\"Название_группы\") VALUES (?)"),
                {QStringLiteral("Группа %1").arg(g)});
    const QStringList stocks{QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("2,5"),
                             QStringLiteral("-1")};
    for (int i = 0; i < kGoods; ++i)
        db.exec(
            QStringLiteral("INSERT INTO \"Список товаров\" (\"Название_группы\", \"Наименование\", \"Цена\", "
                           "\"В_наличии\", \"Продано\", \"Со_скидкой\", \"ШтучныйТовар\", \"ШтрихКод\", "
                           "\"Добавлен\") VALUES (?, ?, ?, ?, '0', 'Да', 'Да', ?, '04.03.2026 9:05:03')"),
            {QStringLiteral("Группа %1").arg(i % kGroups + 1),
             QStringLiteral("%1 %2").arg(words[i % words.size()]).arg(i),
             QStringLiteral("%1,99").arg(i % 900), stocks[i % stocks.size()],
             QStringLiteral("46%1").arg(i, 11, 10, QLatin1Char('0'))});
    tx.commit();
    db.touchAll();
}

struct Shop {
    Shop() {
        db =
            std::make_unique<Database>(QDir(dir.path()).filePath(QStringLiteral("base1.db")), bench::clock());
        addShop(*db);
        settings = std::make_unique<InstallSettings>(dir.path());
        ctx = std::make_unique<AppContext>(*db, bench::clock(), *settings);
        screen = std::make_unique<WarehouseScreen>(*ctx, prompt);
        screen->resize(900, 620);
        screen->open();
    }

    // The list as it shows after a choice: the grid painted.
    void paint(benchmark::State& state) {
        benchmark::DoNotOptimize(screen->goodsGrid()->viewport()->grab());
        state.counters["rows"] = screen->goodsModel()->rowCount();
    }

    QTemporaryDir dir;
    bench::SilentPrompt prompt;
    std::unique_ptr<Database> db;
    std::unique_ptr<InstallSettings> settings;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<WarehouseScreen> screen;
};

// Made at the first use, gone before the application object.
std::unique_ptr<Shop>& shopHolder() {
    static std::unique_ptr<Shop> s;
    return s;
}

Shop& shop() {
    if (!shopHolder())
        shopHolder() = std::make_unique<Shop>();
    return *shopHolder();
}

// "Товары, которые есть в наличии" and "Товары, которых нет в наличии" in turn.
void BM_StockFilter(benchmark::State& state) {
    Shop& s = shop();
    int choice = 1;
    for (auto _ : state) {
        s.screen->chooseStock(choice);
        s.paint(state);
        choice = 3 - choice;
    }
}

void BM_GroupFilter(benchmark::State& state) {
    Shop& s = shop();
    int group = 0;
    for (auto _ : state) {
        group = group % kGroups + 1;
        s.screen->chooseGroup(group);
        s.paint(state);
    }
}

// One keystroke of the quick search: the list narrows to the names that begin with the text.
void BM_QuickSearch(benchmark::State& state) {
    Shop& s = shop();
    auto* field = s.screen->findChild<QLineEdit*>(QStringLiteral("SearchEdit"));
    const QStringList typed{QStringLiteral("к"), QStringLiteral("кр"), QStringLiteral("крем 1"),
                            QStringLiteral("ЛОСЬОН"), QStringLiteral("s")};
    int i = 0;
    for (auto _ : state) {
        field->setText(typed[i++ % typed.size()]);
        s.paint(state);
    }
    field->clear();
}

BENCHMARK(BM_StockFilter)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_GroupFilter)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_QuickSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    return bench::runBenchmarks<QApplication>(argc, argv, [] { shopHolder().reset(); });
}
