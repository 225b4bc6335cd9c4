#pragma once

#include <QString>

namespace helvant {

class Database;

// Fills a fresh database with the records of a busy salon, deterministically.
struct LargeDatabaseSize {
    int clients = 50000;
    int sales = 400000;
    int saleLines = 1000000;
    int journalDays = 3650; // ten years back from today
    int passes = 30000;     // sold over the same years; never more than there are clients
};

void fillLargeDatabase(Database& db, const LargeDatabaseSize& size);

// The shop's catalogue, the administrators and the two logs of a busy salon, for databases that
// should hold them too; deterministic, and apart from fillLargeDatabase so its data stay as they are.
struct ShopAndStaffSize {
    int groups = 40;
    int goods = 2000;
    int administrators = 30;
    int days = 3650;          // ten years up to today
    int workLogPerDay = 3;    // logins a day
    int movementsPerDay = 30; // goods movements a day
};

void fillShopAndStaff(Database& db, const ShopAndStaffSize& size);

} // namespace helvant
