#pragma once

#include "core/AppContext.h"
#include "core/InstallSettings.h"
#include "core/Table.h"
#include "shop/ShopTables.h"

#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>

// A salon's database with the run state, for the shop's rules without a screen.
class ShopFixture : public ::testing::Test {
protected:
    ShopFixture() : settings(data.dir.path()), ctx(*data.db, data.clock, settings) {}

    helvant::Database& db() { return *data.db; }
    static QString u(const char* text) { return QString::fromUtf8(text); }

    void addGroup(const char* name) {
        helvant::Table groups(db(), helvant::ShopTables::groups);
        groups.insert();
        groups.setField(helvant::ShopTables::Groups::name, u(name));
        groups.post();
    }
    // Adds an article and gives its code.
    QString addArticle(const char* group, const char* name, const char* stock = "0",
                       const char* discount = "Нет", const char* barcode = "") {
        helvant::Table goods(db(), helvant::ShopTables::goods);
        goods.insert();
        goods.setField(helvant::ShopTables::Goods::group, u(group));
        goods.setField(helvant::ShopTables::Goods::name, u(name));
        goods.setField(helvant::ShopTables::Goods::price, u("100"));
        goods.setField(helvant::ShopTables::Goods::inStock, u(stock));
        goods.setField(helvant::ShopTables::Goods::sold, u("0"));
        goods.setField(helvant::ShopTables::Goods::takesDiscount, u(discount));
        goods.setField(helvant::ShopTables::Goods::byPiece, u("Да"));
        goods.setField(helvant::ShopTables::Goods::barcode, u(barcode));
        goods.post();
        return goods.field(helvant::ShopTables::Goods::code);
    }
    // Puts the shared goods list on the article with this name.
    void select(const char* name) {
        ctx.goods.clearFilter();
        ASSERT_TRUE(ctx.goods.locate(helvant::ShopTables::Goods::name, u(name))) << name;
    }
    // The names the shared list shows, in its order.
    QStringList listed() {
        QStringList names;
        for (ctx.goods.first(); !ctx.goods.eof(); ctx.goods.next())
            names << ctx.goods.field(helvant::ShopTables::Goods::name);
        return names;
    }
    // The fields of every row of a table, as "a|b|c" in storage order.
    QStringList rows(const QString& table, const QStringList& fields) {
        QStringList quoted;
        for (const QString& f : fields)
            quoted << QLatin1Char('"') + f + QLatin1Char('"');
        QSqlQuery q(db().connection());
        q.exec(
            QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(quoted.join(QLatin1Char(',')), table));
        QStringList out;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < fields.size(); ++i)
                r << q.value(i).toString();
            out << r.join(QLatin1Char('|'));
        }
        return out;
    }

    TempDatabase data;
    helvant::InstallSettings settings;
    helvant::AppContext ctx;
};
