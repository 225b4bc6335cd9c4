#pragma once

#include <QString>

class QTextStream;

namespace helvant {

class Clock;
class InstallSettings;

// The terminal's backup commands, run before any window exists. Each prints what it did (or
// why not) and returns the process exit code.
namespace BackupCommands {

// Both work on the database file: for a server database they refuse and name the server's tools.
// helvant --backup-now: one verified backup and rotation, as the program takes them.
int backupNow(const InstallSettings& settings, const Clock& clock, QTextStream& out, QTextStream& err);
// helvant --restore FILE: replaces the database with FILE after checking it; the current
// database is kept in the backups folder first.
int restore(const InstallSettings& settings, const Clock& clock, const QString& file, QTextStream& out,
            QTextStream& err);

} // namespace BackupCommands

} // namespace helvant
