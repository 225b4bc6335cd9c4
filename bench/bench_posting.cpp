// Posting a sale on a busy salon's database (400 000 sales over ten years, 50 000 clients, a
// million sale lines): ten minutes on a bed paid from a pass sold in the same sale, and two
// goods, all in one transaction with the durable commit. Only the posting is timed; the sale is
// put together on the Sale screen's logic before each run. With HELVANT_BENCH_PG set, on a
// PostgreSQL server (see BenchSupport.h).
#include "BenchSupport.h"
#include "LargeDatabase.h"
#include "app/SchemaParts.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/Table.h"
#include "sales/Basket.h"
#include "sales/SalePosting.h"
#include "sales/SaleState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

using namespace helvant;

namespace {

ManualClock& benchClock() {
    static ManualClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 30)));
    return clock;
}

// Two goods and a pass type of 100 minutes in the catalogue.
void addShop(Database& db) {
    Transaction tx(db);
    for (int i = 1; i <= 40; ++i)
        db.exec(QStringLiteral("INSERT INTO \"Список товаров\" (\"Название_группы\", \"Наименование\", "
                               "\"Цена\", \"В_наличии\", \"Продано\", \"Со_скидкой\", \"ШтучныйТовар\") "
                               "VALUES ('Кремы', ?, '120,5', '100000', '0', 'Да', 'Да')"),
                {QStringLiteral("Крем %1").arg(i)});
    db.exec(QStringLiteral("INSERT INTO \"Типы абонементов\" (\"№_Типа\", \"Название абонемента\", "
                           "\"КоличествоМинут\", \"Цена\", \"Солярий\", \"ВремяДействия\", \"Выдано, шт\") "
                           "VALUES ('77', 'Сотня', '100', '1500', '1,2,3', '3', '0')"));
    tx.commit();
    db.touchAll();
}

// The pass type in the sale's catalogue, which a server keeps for each connection.
void addCatalogue(Database& db) {
    Table catalogue(db, QStringLiteral("Копия Список товаров"));
    if (catalogue.locate(QStringLiteral("Код"), QStringLiteral("A77")))
        return;
    db.exec(QStringLiteral(
        "INSERT INTO \"Копия Список товаров\" (\"Код\", \"Название_группы\", \"Наименование\", "
        "\"№_Типа\", \"Цена\", \"Со_скидкой\", \"ШтучныйТовар\") "
        "VALUES ('A77', 'Абонементы', '77. Сотня', '77', '1500', 'Нет', 'Да')"));
    db.touchAll();
}

struct Salon {
    Salon() {
        const QString dir =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-posting"));
        QDir().mkpath(dir);
        settings = std::make_unique<InstallSettings>(dir);
        db = std::make_unique<Database>(bench::onServer()
                                            ? bench::serverDatabase(QStringLiteral("helvant_bench_posting"))
                                            : DatabaseLocation::file(settings->databasePath()),
                                        benchClock());
        if (db->created()) {
            fillLargeDatabase(*db, LargeDatabaseSize{});
            addShop(*db);
        }
        addCatalogue(*db);
        ctx = std::make_unique<AppContext>(*db, benchClock(), *settings);
        ctx->boardPresent = true;
        if (!ctx->clients.locate(QStringLiteral("№"), QStringLiteral("2")))
            qFatal("no client 2 in the benchmark database");
        sale = std::make_unique<SaleState>(*ctx);
    }

    // The sale as the receptionist puts it together: a new pass, 10 minutes from it, two goods.
    void prepare(int round) {
        db->exec(QStringLiteral("UPDATE \"Клиенты\" SET \"№_абон\" = '' WHERE \"№\" = 2"));
        db->touchAll();
        ctx->bedBusy = {}; // the bed loaded by the last round has run its session
        sale->open();
        sale->start();
        Table goods(*db, QStringLiteral("Список товаров"));
        for (const char* name : {"Крем 1", "Крем 2"}) {
            goods.locate(QStringLiteral("Наименование"), QString::fromUtf8(name));
            sale->addGoods(GoodsItem::fromRecord(goods));
        }
        sale->setMinutesText(QStringLiteral("10"));
        Table staged(*db, QStringLiteral("ПродажаАб"));
        staged.first();
        staged.edit();
        for (const auto& [field, value] :
             {std::pair{"№Абонемента", QStringLiteral("B%1").arg(round)},
              std::pair{"№Типа", QStringLiteral("77")}, std::pair{"КоличествоМинут", QStringLiteral("100")},
              std::pair{"Остаток", QStringLiteral("100")}, std::pair{"Солярий", QStringLiteral("1,2,3")},
              std::pair{"ДействуетДо", QStringLiteral("16.03.2027")}})
            staged.setField(QString::fromUtf8(field), value);
        staged.post();
        sale->passAdded();
        ctx->pendingCommand.clear();
    }

    std::unique_ptr<InstallSettings> settings;
    std::unique_ptr<Database> db;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<SaleState> sale;
};

Salon& salon() {
    static Salon s;
    return s;
}

void BM_PostSale(benchmark::State& state) {
    Salon& s = salon();
    static int round = 0;
    std::vector<double> times;
    for (auto _ : state) {
        s.prepare(++round);
        QElapsedTimer timer;
        timer.start();
        const PostedSale posted = postSale(*s.ctx, *s.sale);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        if (!posted.commandQueued)
            state.SkipWithError("no set-time command was queued");
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["max_ms"] = times.empty() ? 0 : times.back();
}
BENCHMARK(BM_PostSale)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    helvant::installSchemaParts();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
