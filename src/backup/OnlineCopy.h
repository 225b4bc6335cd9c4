#pragma once

#include <QString>

#include <functional>

namespace helvant {

// Consistent copies of an SQLite database that is open and being written elsewhere, through
// SQLite's online backup. Each call opens its own connections, so it runs on any thread; the
// program's connection and its screens go on working meanwhile (the database is in WAL mode).
// Every function returns an empty string on success, else a sentence with the driver's text.
// The long ones stop soon after cancelled (when given) says so, with kCancelled.
namespace OnlineCopy {

inline const QString kCancelled = QStringLiteral("прервано");
using Cancelled = std::function<bool()>;

// Copies source into the file target (emptied first when it exists, so a claim on it stays
// good; created when not) as one snapshot of source:
// later writes by others are not in it. The copy is a stand-alone file (no -wal beside it).
// progress, when given, is called after each step of pagesPerStep pages with the pages copied
// and the total.
inline constexpr int kPagesPerStep = 4096;
QString copy(const QString& source, const QString& target,
             const std::function<void(int done, int total)>& progress = {}, int pagesPerStep = kPagesPerStep,
             const Cancelled& cancelled = {});

// The bytes a copy of the database at path takes; -1 when it can't be read.
qint64 sizeOf(const QString& path);

// The check of a copy, opened read-only: the quick one (PRAGMA quick_check: every page and
// record readable and well formed) or the full one (PRAGMA integrity_check, which also matches
// every index against its table and takes several times as long).
enum class Check { Quick, Full };
QString verify(const QString& path, Check check = Check::Full, const Cancelled& cancelled = {});

// Replaces the content of database (which others may have open) with the content of backup,
// in one transaction of the database: a reader sees either the old or the new content.
QString restore(const QString& backup, const QString& database);

} // namespace OnlineCopy

} // namespace helvant
