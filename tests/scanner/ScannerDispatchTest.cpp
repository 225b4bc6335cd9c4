/*
 * Tests ScannerDispatch in two ways. `clientOfCode` looks a scanned code up among client rows of a
 * temporary database, trying pass numbers before card numbers. `dispatch` hands a code to the
 * handler registered for the active screen number. A dialog in front reached through
 * `setFrontDialog` overrides that: only the target whose object is that dialog may receive a code.
 */
#include "scanner/ScannerDispatch.h"

#include "core/AppContext.h"
#include "core/InstallSettings.h"
#include "core/SharedTables.h"
#include "core/Table.h"

#include "support/Printers.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace helvant;

namespace {

// Inserts and posts one client row. An empty QString leaves the pass or card field empty.
void addClient(Database& db, int number, const QString& pass, const QString& card) {
    Table clients(db, ClientTable::name);
    clients.insert();
    clients.setField(ClientTable::number, QString::number(number));
    clients.setField(ClientTable::surname, QStringLiteral("Клиент %1").arg(number));
    clients.setField(ClientTable::pass, pass);
    clients.setField(ClientTable::card, card);
    clients.post();
}

} // namespace

// Clients 7 and 5 share a card number, and client 3's card equals client 9's pass. So the pass
// match must beat a card match from an earlier row. Of the shared card, 5 must win although it was
// added after 7, so the order is not that of insertion.
TEST(ScannerDispatch, FindsTheClientByPassNumberFirstThenByCardNumber) {
    TempDatabase tmp;
    Database& db = *tmp.db;
    addClient(db, 7, QString(), QStringLiteral("4600000000017"));
    addClient(db, 5, QString(), QStringLiteral("4600000000017"));
    addClient(db, 3, QString(), QStringLiteral("A-12"));
    addClient(db, 9, QStringLiteral("A-12"), QString());

    struct Case {
        const char* why;
        QString code;
        std::optional<std::int64_t> client;
    };
    const Case cases[] = {
        {"a pass number wins over an earlier client's equal card number", QStringLiteral("A-12"), 9},
        {"with two equal card numbers the first in the list's order", QStringLiteral("4600000000017"), 5},
        {"a code nobody holds", QStringLiteral("4600000000024"), std::nullopt},
        {"a prefix is no match", QStringLiteral("46000000000"), std::nullopt},
        {"an empty code never matches the clients without numbers", QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScannerDispatch::clientOfCode(db, c.code), c.client) << c.why;
}

TEST(ScannerDispatch, HandsTheCodeToTheActiveScreenOnlyAndDropsTheRest) {
    TempDatabase tmp;
    InstallSettings settings(tmp.dir.path());
    AppContext ctx(*tmp.db, tmp.clock, settings);
    ScannerDispatch dispatch(ctx);
    QObject mainWindow;
    QObject warehouse;
    QObject addGoods;
    QObject changeQuantity; // a dialog of the warehouse that takes no codes
    // The front dialog is read through the lambda at each dispatch, so reassigning `front` later
    // takes effect.
    const QObject* front = nullptr;
    dispatch.setFrontDialog([&] { return front; });
    QStringList got;
    dispatch.setTarget(1, &mainWindow, [&](const QString& code) { got << QStringLiteral("1:") + code; });
    dispatch.setTarget(16, &warehouse, [&](const QString& code) { got << QStringLiteral("16:") + code; });
    dispatch.setTarget(8, &addGoods, [&](const QString& code) { got << QStringLiteral("8:") + code; });

    ctx.activeScreen = 16;
    dispatch.dispatch(QStringLiteral("111"));
    // Screen 9 has no target, so its code is dropped, as is the empty code sent to screen 1.
    ctx.activeScreen = 9; // a screen without a target
    dispatch.dispatch(QStringLiteral("222"));
    ctx.activeScreen = 1;
    dispatch.dispatch(QStringLiteral("333"));
    dispatch.dispatch(QString());
    EXPECT_EQ(got, (QStringList{QStringLiteral("16:111"), QStringLiteral("1:333")}));

    // A dialog open in front: the screen behind it gets nothing, the dialog that takes codes does.
    got.clear();
    // `changeQuantity` is never registered. With it in front, codes for screens 16 and 1 are
    // dropped although both have targets.
    front = &changeQuantity;
    ctx.activeScreen = 16;
    dispatch.dispatch(QStringLiteral("444"));
    ctx.activeScreen = 1;
    dispatch.dispatch(QStringLiteral("555"));
    // With `addGoods` in front, only its own screen 8 receives. Screen 16 gets nothing while that
    // dialog is open.
    front = &addGoods;
    ctx.activeScreen = 8;
    dispatch.dispatch(QStringLiteral("666"));
    ctx.activeScreen = 16;
    dispatch.dispatch(QStringLiteral("777"));
    EXPECT_EQ(got, QStringList{QStringLiteral("8:666")});
}
