#pragma once

// The reports benchmarks' database: a busy salon's ten years (see bench_reports), generated once
// into the folder bench-reports beside the benchmark programs and reused by every later run; and
// the process's peak memory around a run.
#include "BenchSupport.h"
#include "LargeDatabase.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "shop/ShopTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace bench {

// Whether a database generated earlier holds the rows every reports benchmark reads: one made
// before the passes or the logs were added is made again.
inline bool holdsEveryReportsRow(const QString& path) {
    helvant::Database db(path, clock());
    for (const QString& table : {QStringLiteral("Абонементы"), helvant::ShopTables::movements}) {
        QSqlQuery q(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(helvant::Schema::quote(table)),
                    db.connection());
        if (!q.next())
            return false;
    }
    return true;
}

inline QString reportsDatabasePath() {
    const QString dir = beside(QStringLiteral("bench-reports"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("base1.db"));
    if (QFileInfo::exists(path) && !holdsEveryReportsRow(path))
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
    if (!QFileInfo::exists(path)) {
        helvant::Database db(path, clock());
        helvant::fillLargeDatabase(db, helvant::LargeDatabaseSize{});
        helvant::fillShopAndStaff(db, helvant::ShopAndStaffSize{});
    }
    return path;
}

// The resident-set high-water mark, in MB; resettable on Linux through clear_refs.
inline void resetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

inline double peakMemoryMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

} // namespace bench
