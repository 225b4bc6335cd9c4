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

// The program's own connection to the large database, open all along as while the salon works.
inline helvant::Database& largeDatabase() {
    static std::unique_ptr<helvant::Database> db = [] {
        const QString path = largeDatabasePath();
        const bool fresh = !QFileInfo::exists(path);
        auto d = std::make_unique<helvant::Database>(path, clock());
        if (fresh)
            fillLargeDatabase(*d, helvant::LargeDatabaseSize{});
        return d;
    }();
    return *db;
}

} // namespace bench
