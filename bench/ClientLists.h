#pragma once

// The client lists of 5 000, 50 000 and 500 000 clients the list benchmarks share: generated once
// (clients only) beside the benchmark programs, or taken from the folder
// HELVANT_BENCH_CLIENT_LISTS names (clients-5000.db ... as `helvant-dbgen PATH N 0 0 1` writes
// them). With HELVANT_BENCH_PG they are databases on that PostgreSQL cluster instead.
#include "BenchSupport.h"
#include "LargeDatabase.h"

#include "core/Database.h"

#include <QDir>

#include <map>
#include <memory>

namespace bench {

inline helvant::DatabaseLocation clientListLocation(int clients) {
    const QString name = QStringLiteral("clients-%1").arg(clients);
    if (onServer())
        return serverDatabase(QStringLiteral("helvant_bench_") + name.mid(8));
    const QString folder = qEnvironmentVariableIsEmpty("HELVANT_BENCH_CLIENT_LISTS")
                               ? beside(QStringLiteral("bench-client-list"))
                               : qEnvironmentVariable("HELVANT_BENCH_CLIENT_LISTS");
    QDir().mkpath(folder);
    return helvant::DatabaseLocation::file(QDir(folder).filePath(name + QStringLiteral(".db")));
}

// The list of `clients` clients, made when missing, on a connection kept open.
inline helvant::Database& clientList(int clients) {
    static std::map<int, std::unique_ptr<helvant::Database>> open;
    auto& db = open[clients];
    if (!db) {
        db = std::make_unique<helvant::Database>(clientListLocation(clients), clock());
        if (db->created()) {
            helvant::LargeDatabaseSize size;
            size.clients = clients;
            size.sales = 0;
            size.saleLines = 0;
            size.journalDays = 1;
            fillLargeDatabase(*db, size);
        }
    }
    return *db;
}

} // namespace bench
