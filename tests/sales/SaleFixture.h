/*
 * Gives the sale tests a temporary database (SQLite unless a subclass passes another engine),
 * install settings kept in that database's directory, and an application context built over both,
 * so the sale rules can run without a screen. Most helpers write rows straight into the goods
 * list, passes, pass catalogue and staged-pass tables through Table cursors. addClient instead
 * goes through the client registry and then edits the row the registry leaves current. goodsItem
 * and basketLines read back what the sale code works with. Members are built in declaration order,
 * so data must stay declared before settings and ctx, which are made from its directory, database
 * and clock.
 */
#pragma once

#include "clients/ClientRegistry.h"
#include "core/AppContext.h"
#include "core/InstallSettings.h"
#include "core/Table.h"
#include "sales/Basket.h"

#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// A salon's database with the run state of the program, for the sale rules without a screen.
class SaleFixture : public ::testing::Test {
protected:
    // The engine defaults to SQLite; parameterised suites pass the engine of each instance.
    explicit SaleFixture(Engine engine = Engine::Sqlite)
        : data(engine), settings(data.dir.path()), ctx(*data.db, data.clock, settings) {}

    // Only valid while data.db holds a database; the crash test resets it before forking and then
    // opens its own connections.
    helvant::Database& db() { return *data.db; }

    // Every table and field name in these helpers is a UTF-8 literal, so each one passes through
    // here on its way to a QString.
    static QString u(const char* text) { return QString::fromUtf8(text); }

    // Adds a client and leaves the client list on him; gives his number.
    std::int64_t addClient(const char* surname, const char* discount = "", const char* spent = "0",
                           const char* passNumber = "") {
        helvant::ClientCard card;
        card.surname = u(surname);
        card.firstName = u("Анна");
        card.patronymic = u("Ивановна");
        helvant::ClientRegistry::addClient(ctx.clients, card, data.clock);
        // The registry adds the card with a fixed first name and patronymic; this edit then fills
        // the discount, the spent total and the pass number on the row it left current, and
        // currentNumber reads that same row.
        ctx.clients.edit();
        ctx.clients.setField(u("Скидка"), u(discount));
        ctx.clients.setField(u("Потрачено"), u(spent));
        ctx.clients.setField(u("№_абон"), u(passNumber));
        ctx.clients.post();
        return helvant::ClientRegistry::currentNumber(ctx.clients);
    }

    // The pass starts full: its balance and its minute count both get remaining, and beds is
    // stored as given, such as "1,2,3".
    void addPass(const char* number, const char* remaining, const char* beds, const char* validUntil) {
        helvant::Table passes(db(), u("Абонементы"));
        passes.insert();
        passes.setField(u("№Абонемента"), u(number));
        passes.setField(u("Остаток"), u(remaining));
        passes.setField(u("КоличествоМинут"), u(remaining));
        passes.setField(u("Солярий"), u(beds));
        passes.setField(u("ДействуетДо"), u(validUntil));
        passes.post();
    }

    // Every article starts with 10 in stock, the figure the posting tests count down from;
    // discount and piece become the "Да"/"Нет" flags.
    void addGoods(const char* group, const char* name, const char* price, bool discount, bool piece) {
        helvant::Table goods(db(), u("Список товаров"));
        goods.insert();
        goods.setField(u("Название_группы"), u(group));
        goods.setField(u("Наименование"), u(name));
        goods.setField(u("Цена"), u(price));
        goods.setField(u("В_наличии"), u("10"));
        goods.setField(u("Со_скидкой"), discount ? u("Да") : u("Нет"));
        goods.setField(u("ШтучныйТовар"), piece ? u("Да") : u("Нет"));
        goods.post();
    }

    // A pass type as the catalogue lists it.
    void addCatalogueType(const char* type, const char* name, const char* minutes, const char* beds,
                          const char* price, const char* discount) {
        helvant::Table catalogue(db(), u("Копия Список товаров"));
        catalogue.insert();
        // The code is "A" followed by the type, and both names are the type, a dot and the name:
        // type "2" with "Сотня" gives code "A2" and "2. Сотня".
        catalogue.setField(u("Код"), u("A") + u(type));
        catalogue.setField(u("Название_группы"), u("Абонементы"));
        catalogue.setField(u("Наименование"), u(type) + u(". ") + u(name));
        catalogue.setField(u("Название абонемента"), u(type) + u(". ") + u(name));
        catalogue.setField(u("КоличествоМинут"), u(minutes));
        catalogue.setField(u("Солярий"), u(beds));
        catalogue.setField(u("ВремяДействия"), u("3"));
        catalogue.setField(u("№_Типа"), u(type));
        catalogue.setField(u("Цена"), u(price));
        catalogue.setField(u("Со_скидкой"), u(discount));
        catalogue.setField(u("ШтучныйТовар"), u("Да"));
        catalogue.setField(u("В_наличии"), u("-"));
        catalogue.post();
    }

    // What the issue-pass dialog stages for a pass of the catalogue's type.
    void stagePass(const char* number, const char* type, const char* minutes, const char* beds) {
        helvant::Table staged(db(), u("ПродажаАб"));
        // At most one staged row is kept: an existing first row is overwritten, otherwise one is
        // inserted.
        staged.first();
        if (staged.eof())
            staged.insert();
        else
            staged.edit();
        staged.setField(u("№Абонемента"), u(number));
        staged.setField(u("№Типа"), u(type));
        staged.setField(u("КоличествоМинут"), u(minutes));
        staged.setField(u("Остаток"), u(minutes));
        staged.setField(u("Солярий"), u(beds));
        staged.setField(u("ДействуетДо"), u("16.03.2027"));
        staged.post();
    }

    // The goods item of that name, as the goods list gives it.
    helvant::GoodsItem goodsItem(const char* name) {
        helvant::Table goods(db(), u("Список товаров"));
        // A name that is not found only records a non-fatal failure; fromRecord still reads
        // whatever record the cursor stands on.
        EXPECT_TRUE(goods.locate(u("Наименование"), u(name))) << name;
        return helvant::GoodsItem::fromRecord(goods);
    }

    // The basket's lines: code, name, quantity, price, discounted price, sum.
    QList<QStringList> basketLines() {
        helvant::Table basket(db(), u("Продажа"));
        QList<QStringList> lines;
        for (basket.first(); !basket.eof(); basket.next()) {
            QStringList line;
            // Each returned line holds its fields in this order, and the tests compare whole lines
            // against it.
            for (const char* f : {"Код", "Наименование", "Количество", "Цена", "Со_скидкой", "Сумма"})
                line << basket.field(u(f));
            lines << line;
        }
        return lines;
    }

    TempDatabase data;
    helvant::InstallSettings settings;
    helvant::AppContext ctx;
};
