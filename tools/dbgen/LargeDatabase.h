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

} // namespace helvant
