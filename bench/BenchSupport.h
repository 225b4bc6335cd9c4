#pragma once

// What the benchmarks share: a clock standing at the benchmarks' day, a prompt that answers
// nothing, and the large database, generated once beside the benchmark programs and reused.
#include "LargeDatabase.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/ui/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace bench {

inline helvant::ManualClock& clock() {
    static helvant::ManualClock c(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
    return c;
}

class SilentPrompt final : public helvant::Prompt {
public:
    bool askYesNo(const QString&) override { return false; }
    void showError(const QString& text) override { qWarning("%s", qPrintable(text)); }
    void showInfo(const QString&) override {}
};

// A file or folder beside the benchmark programs.
inline QString beside(const QString& name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

inline QString largeDatabasePath() {
    return beside(QStringLiteral("bench-large.db"));
}

// With HELVANT_BENCH_PG naming the socket folder of a PostgreSQL cluster made by
// scripts/pg-test-cluster.sh, the benchmarks run on a database of that name there instead of the
// file (created empty when missing; the program fills it).
inline bool onServer() {
    return !qEnvironmentVariableIsEmpty("HELVANT_BENCH_PG");
}

inline helvant::DatabaseLocation serverDatabase(const QString& name) {
    const QString socket = qEnvironmentVariable("HELVANT_BENCH_PG");
    {
        QSqlDatabase admin =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        admin.setHostName(socket);
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setUserName(QStringLiteral("postgres"));
        if (!admin.open())
            qFatal("no PostgreSQL server at %s: %s", qPrintable(socket),
                   qPrintable(admin.lastError().text()));
        QSqlQuery q(admin);
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        q.addBindValue(name);
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
        if (!q.next() &&
            !QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE helvant_template").arg(name)))
            qFatal("cannot create the benchmark database %s", qPrintable(name));
        q.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    return helvant::DatabaseLocation::server(socket, 5432, name, QStringLiteral("postgres"), QString());
}

inline helvant::DatabaseLocation largeDatabaseLocation() {
    static const helvant::DatabaseLocation location =
        onServer() ? serverDatabase(QStringLiteral("helvant_bench"))
                   : helvant::DatabaseLocation::file(largeDatabasePath());
    return location;
}

// The program's own connection to the large database, open all along as while the salon works.
inline helvant::Database& largeDatabase() {
    static std::unique_ptr<helvant::Database> db = [] {
        auto d = std::make_unique<helvant::Database>(largeDatabaseLocation(), clock());
        if (d->created())
            fillLargeDatabase(*d, helvant::LargeDatabaseSize{});
        return d;
    }();
    return *db;
}

} // namespace bench
