#pragma once

#include "core/Clock.h"
#include "core/Database.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// A fresh database in a temporary directory, with a clock the test sets.
struct TempDatabase {
    explicit TempDatabase(QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0)))
        : clock(std::move(now)) {
        db = std::make_unique<helvant::Database>(path(), clock);
    }
    QString path() const { return QDir(dir.path()).filePath(QStringLiteral("base1.db")); }
    // Closes the connection and opens the same file again.
    void reopen() {
        db.reset();
        db = std::make_unique<helvant::Database>(path(), clock);
    }

    QTemporaryDir dir;
    helvant::ManualClock clock;
    std::unique_ptr<helvant::Database> db;
};
