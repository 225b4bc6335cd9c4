#pragma once

#include "core/AppContext.h"
#include "core/InstallSettings.h"
#include "core/SharedTables.h"
#include "core/Table.h"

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
        helvant::Table groups(db(), helvant::GoodsGroupTable::name);
        groups.insert();
        groups.setField(helvant::GoodsGroupTable::group, u(name));
        groups.post();
    }
    // Adds an article and gives its code.
    QString addArticle(const char* group, const char* name, const char* stock = "0",
                       const char* discount = "Нет", const char* barcode = "") {
        namespace GoodsTable = helvant::GoodsTable;
        helvant::Table goods(db(), GoodsTable::name);
        goods.insert();
        goods.setField(GoodsTable::group, u(group));
        goods.setField(GoodsTable::title, u(name));
        goods.setField(GoodsTable::price, u("100"));
        goods.setField(GoodsTable::inStock, u(stock));
        goods.setField(GoodsTable::sold, u("0"));
        goods.setField(GoodsTable::discount, u(discount));
        goods.setField(GoodsTable::piece, u("Да"));
        goods.setField(GoodsTable::barcode, u(barcode));
        goods.post();
        return goods.field(GoodsTable::code);
    }
    // Puts the shared goods list on the article with this name.
    void select(const char* name) {
        ctx.goods.clearFilter();
        ASSERT_TRUE(ctx.goods.locate(helvant::GoodsTable::title, u(name))) << name;
    }
    // The names the shared list shows, in its order.
    QStringList listed() {
        QStringList names;
        for (ctx.goods.first(); !ctx.goods.eof(); ctx.goods.next())
            names << ctx.goods.field(helvant::GoodsTable::title);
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
