/*
 * Test helpers that each put one row into the work log, stock movement, client, group or goods
 * table, plus one that adds an administrator. Each table helper opens its own helvant::Table on
 * the given database and calls insert, then setField for each column, then post. Columns a test
 * does not vary get fixed values. The administrator goes through Administrators::addHashed
 * instead.
 */
#pragma once

#include "admin/Administrators.h"
#include "admin/WorkLog.h"
#include "core/Database.h"
#include "core/SharedTables.h"
#include "core/Table.h"
#include "shop/ShopTables.h"

#include <QString>

// Records of the logs and lists written straight into their tables, as the program stores them.

inline void addWorkLog(helvant::Database& db, const QString& login, const QString& dateIn,
                       const QString& timeIn, const QString& dateOut = {}, const QString& timeOut = {}) {
    namespace W = helvant::WorkLog;
    helvant::Table log(db, W::kTable);
    log.insert();
    log.setField(W::kLogin, login);
    log.setField(W::kDateIn, dateIn);
    log.setField(W::kTimeIn, timeIn);
    // With both defaults left empty, the row gets an empty date out and time out, so a call with
    // only the in-values stores an entry that has no out-values.
    log.setField(W::kDateOut, dateOut);
    log.setField(W::kTimeOut, timeOut);
    log.post();
}

inline void addMovement(helvant::Database& db, const QString& date, const QString& code, const QString& name,
                        const QString& action, const QString& quantity,
                        const QString& admin = QStringLiteral("Петрова")) {
    namespace M = helvant::ShopTables::Movements;
    helvant::Table log(db, helvant::ShopTables::movements);
    log.insert();
    log.setField(M::date, date);
    // The time keeps its leading space, the same form the sales rows in the tests use, such as "
    // 9:05:00".
    log.setField(M::time, QStringLiteral(" 12:00:00"));
    log.setField(M::code, code);
    log.setField(M::name, name);
    log.setField(M::action, action);
    log.setField(M::quantity, quantity);
    log.setField(M::admin, admin);
    log.post();
}

struct TestClient {
    // surname and pass stay empty unless a test sets them, while firstName and spent have
    // defaults, so a client built with only a surname has spent "0".
    QString surname, firstName = QStringLiteral("Анна"), pass, spent = QStringLiteral("0");
};

// Returns the new client's number.
inline QString addClient(helvant::Database& db, const TestClient& c) {
    namespace T = helvant::ClientTable;
    helvant::Table clients(db, T::name);
    clients.insert();
    clients.setField(T::surname, c.surname);
    clients.setField(T::firstName, c.firstName);
    clients.setField(T::patronymic, QStringLiteral("Петровна"));
    clients.setField(T::phone, QStringLiteral("+7 701 000 00 00"));
    clients.setField(T::birthDate, QStringLiteral("01.02.1990"));
    clients.setField(T::pass, c.pass);
    clients.setField(T::card, QStringLiteral("4600000000017"));
    clients.setField(T::discount, QStringLiteral("5"));
    clients.setField(T::spent, c.spent);
    clients.setField(T::added, QStringLiteral("01.03.2026 10:00:00"));
    clients.post();
    // number is never set here; it is read back from the table after post, so it is whatever value
    // the stored row was given.
    return clients.field(T::number);
}

inline void addGroup(helvant::Database& db, const QString& name) {
    helvant::Table groups(db, helvant::ShopTables::groups);
    groups.insert();
    groups.setField(helvant::ShopTables::Groups::name, name);
    groups.post();
}

inline void addGoods(helvant::Database& db, const QString& group, const QString& name, const QString& price) {
    namespace G = helvant::ShopTables::Goods;
    helvant::Table goods(db, helvant::ShopTables::goods);
    goods.insert();
    goods.setField(G::group, group);
    goods.setField(G::name, name);
    goods.setField(G::price, price);
    // Stock 3 and sold 0 are the same for every item; only group, name and price come from the
    // caller.
    goods.setField(G::inStock, QStringLiteral("3"));
    goods.setField(G::sold, QStringLiteral("0"));
    goods.setField(G::takesDiscount, QStringLiteral("Да"));
    goods.setField(G::byPiece, QStringLiteral("Нет"));
    goods.setField(G::added, QStringLiteral("02.03.2026"));
    goods.setField(G::barcode, QStringLiteral("4601234567890"));
    goods.post();
}

// An administrator with stored as the password's stored form.
inline void addAdministrator(helvant::Database& db, const helvant::Clock& clock, const QString& login,
                             const QString& stored) {
    helvant::Administrators::NewAdministrator admin;
    admin.login = login;
    admin.surname = QStringLiteral("Петрова");
    admin.firstName = QStringLiteral("Ольга");
    admin.patronymic = QStringLiteral("Ивановна");
    admin.phone = QStringLiteral("+7 702 111 22 33");
    // stored goes on to addHashed unchanged, together with the clock.
    helvant::Administrators::addHashed(db, clock, admin, stored);
}
