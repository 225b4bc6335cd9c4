#pragma once

#include "core/DatabaseLocation.h"

#include <QString>

#include <functional>

namespace helvant {

class Clock;

// Copies every table of a salon's database file into an empty database on a PostgreSQL server,
// in one transaction, and compares every text of every table before it commits: the server
// database either holds exactly what the file holds or stays empty. A server database that
// holds any table is refused. Throws DataError with the reason.
struct FileToServer {
    // Told each table's name and row count as it is copied.
    std::function<void(const QString& table, int rows)> progress;

    void run(const QString& file, const DatabaseLocation& server, const Clock& clock) const;
};

} // namespace helvant
