#pragma once

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Database.h"
#include "core/InstallSettings.h"
#include "core/Table.h"
#include "sales/Basket.h"
#include "sales/SalePosting.h"
#include "sales/SaleState.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// Another reception computer on a test's database: its own connection, settings and run state,
// telling the time by the clock it is given (or by the server's through it).
struct OtherStation {
    OtherStation(const helvant::DatabaseLocation& where, const helvant::Clock& clock,
                 helvant::TimeSource time = helvant::TimeSource::Station)
        : db(where, clock, helvant::Database::Access::ReadWrite, time), settings(dir.path()),
          ctx(db, db.clock(), settings), sale(ctx) {}

    // Leaves the client list on the client, as choosing him on the client list does.
    void chooseClient(qint64 number) {
        ASSERT_TRUE(ctx.clients.locate(QStringLiteral("№"), QString::number(number)));
    }
    helvant::GoodsItem goodsItem(const QString& name) {
        helvant::Table goods(db, QStringLiteral("Список товаров"));
        EXPECT_TRUE(goods.locate(QStringLiteral("Наименование"), name));
        return helvant::GoodsItem::fromRecord(goods);
    }
    void sellGoods(const helvant::GoodsItem& item) {
        sale.open();
        sale.start();
        sale.addGoods(item);
        helvant::postSale(ctx, sale);
    }
    void sellGoods(const QString& name) { sellGoods(goodsItem(name)); }

    helvant::Database db;
    QTemporaryDir dir;
    helvant::InstallSettings settings;
    helvant::AppContext ctx;
    helvant::SaleState sale;
};
